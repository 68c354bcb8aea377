# Shared by the two mingw-w64 toolchain files: cross-builds the Windows program on Debian with
# the compilers of g++-mingw-w64-x86-64-posix and g++-mingw-w64-i686-posix. Each toolchain file
# sets QUENVAR_MINGW_TRIPLET first.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${QUENVAR_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUENVAR_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${QUENVAR_MINGW_TRIPLET}-windres)

# Headers and libraries come from the cross compiler's own tree, programs from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${QUENVAR_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C++ runtime, libgcc and winpthread are linked in, so a program needs Windows' own DLLs only;
# of them, only the functions it calls (about a seventh of the program otherwise).
set(CMAKE_CXX_FLAGS_INIT "-ffunction-sections -fdata-sections")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--gc-sections")
