# Builds the web page's WebAssembly with Debian's clang 16 and its wasm32 C++ library, wasi-libc
# and compiler runtime (clang-16, lld-16, libc++-16-dev-wasm32, libc++abi-16-dev-wasm32,
# libclang-rt-16-dev-wasm32, wasi-libc).
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(CMAKE_CXX_COMPILER clang++-16)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)

# The target's own headers, not the build machine's.
set(CMAKE_CXX_FLAGS_INIT
  "-isystem /usr/include/wasm32-wasi/c++/v1 -isystem /usr/include/wasm32-wasi")
# Debian's wasm32 C++ runtime has no exception support; running out of memory stops the module.
# Copies and fills are single instructions (platform/wasm/bulkMemory.cpp).
string(APPEND CMAKE_CXX_FLAGS_INIT " -fno-exceptions -mbulk-memory")
# Measured on French pages: -O2 surveys a page a fifth faster than -Os, for a module a tenth
# larger (135 KB rather than 121 KB).
set(CMAKE_CXX_FLAGS_RELEASE_INIT "-O2 -DNDEBUG")
# A module of functions for the page's script to call, with no main; only what they reach is kept.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-L/usr/lib/wasm32-wasi -nostdlib++ -mexec-model=reactor")
string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT " -Wl,--gc-sections -Wl,--strip-all")
set(CMAKE_CXX_STANDARD_LIBRARIES "-lc++ -lc++abi")
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
