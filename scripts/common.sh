# Shared by the set-up scripts: installs what a fresh Debian 12 machine lacks, and builds.

build_packages=(g++ make cmake qt6-base-dev qt6-qpa-plugins libgl-dev fonts-dejavu-core liburing-dev
                libcli11-dev libgit2-dev libgtest-dev libbenchmark-dev)
test_packages=(xvfb xdotool openbox wmctrl x11-utils clang libclang-rt-14-dev)
# For the test of the command's hooks: the pre-commit framework (git is among the packaging
# tools below).
test_packages+=(pre-commit)
# For the screenshots that compare the pictures with their faces, pixel for pixel.
test_packages+=(imagemagick)
# For the page's tests: Debian's Chromium, driven from node by the tests' npm packages.
test_packages+=(chromium nodejs npm)
# For the file access tests: setfacl, to give pages and folders access control lists.
test_packages+=(acl)
# For the accessibility test: a session D-Bus, the accessibility bus and its registry, and the
# Python client a screen reader uses.
test_packages+=(dbus-x11 at-spi2-core python3-pyatspi)
# For the desktop test: GNOME's compositor with Xwayland, and Qt's Wayland plugin, with which Qt
# could run natively.
test_packages+=(mutter xwayland qt6-wayland)
# For the package tests: the validators of the desktop files, the Debian package tools that
# build the package from debian/ (debhelper, with dpkg-dev, which also computes its
# dependencies) and check it, the manual page reader, bash's completion, and git, which names the
# files of the source package.
test_packages+=(desktop-file-utils appstream debhelper dpkg-dev man-db groff-base lintian
                bash-completion git)
# For the test against an HTML parser written elsewhere: html5lib, and the French pages of
# Debian's documentation to parse.
test_packages+=(python3-html5lib debian-reference-fr debian-handbook maint-guide-fr
                developers-reference-fr)
# For the Windows program: the cross compilers, the installer maker, GoogleTest's sources to build
# with them, CLI11 for the command, and Wine to run the result.
windows_packages=(cmake make g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix nsis googletest
                  libcli11-dev wine wine64)
# For the Windows end-to-end test: its drag source, an X11 program built with Qt for this machine.
windows_packages+=(g++ qt6-base-dev qt6-qpa-plugins libgl-dev)
# For the web page: its WebAssembly, built with clang for wasm32-wasi, with that target's C++
# library, C library and compiler runtime.
web_packages=(cmake make clang-16 lld-16 libc++-16-dev-wasm32 libc++abi-16-dev-wasm32
              libclang-rt-16-dev-wasm32 wasi-libc)
# For the web page's tests: node runs its WebAssembly beside the native command.
test_packages+=(nodejs)

# Installs the named Debian packages that are missing; does nothing when all are there.
install_missing() {
    local missing=() package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed' ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    echo "Installing ${missing[*]}"
    # Another install running at the same time (a second build of the project) is waited for.
    local wait=(-o DPkg::Lock::Timeout=600)
    "${sudo[@]}" apt-get "${wait[@]}" update -qq &&
        DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get "${wait[@]}" install -y -qq \
            --no-install-recommends "${missing[@]}" >/dev/null
}

# build DIRECTORY [CMAKE OPTIONS...] [-- TARGETS...]: the project's own builds treat every warning
# as an error.
build() {
    local directory=$1 options=(-DQUENVAR_WERROR=ON) targets=()
    shift
    while [ $# -gt 0 ] && [ "$1" != -- ]; do options+=("$1"); shift; done
    [ $# -gt 0 ] && shift && targets=(--target "$@")
    cmake -S "$project" -B "$project/$directory" "${options[@]}" >/dev/null &&
        cmake --build "$project/$directory" -j2 "${targets[@]}"
}

project=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
