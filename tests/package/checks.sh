# shellcheck shell=bash
# Shared by the package tests.

failed=0

check() {  # check DESCRIPTION COMMAND...: runs the command and reports it when it fails
    local description=$1
    shift
    "$@" || { failed=1; echo "FAILED: $description" >&2; }
}

silent() {  # silent COMMAND...: true when the command succeeds without printing anything
    local output
    output=$("$@" 2>&1) && [ -z "$output" ] && return 0
    printf '%s\n' "$output" >&2
    return 1
}

hushed() {  # hushed COMMAND...: runs the command, and shows what it printed only when it fails
    local output
    output=$("$@" 2>&1) && return 0
    printf '%s\n' "$output" >&2
    return 1
}

quiet() {  # quiet COMMAND...: true when the command succeeds with nothing on standard error
    local errors
    errors=$("$@" 2>&1 >/dev/null) && [ -z "$errors" ] && return 0
    printf '%s\n' "$errors" >&2
    return 1
}

# The files an install of Quenvar puts under /usr, for the AppStream id $1.
expected_files() {
    local size
    echo usr/bin/quenvar
    echo usr/bin/quenvar-convert
    echo usr/share/bash-completion/completions/quenvar-convert
    echo usr/share/applications/quenvar.desktop
    for size in 16x16 32x32 48x48 64x64; do echo "usr/share/icons/hicolor/$size/apps/quenvar.png"; done
    echo usr/share/icons/hicolor/scalable/apps/quenvar.svg
    echo usr/share/man/man1/quenvar.1.gz
    echo usr/share/man/man1/quenvar-convert.1.gz
    echo "usr/share/metainfo/$1.metainfo.xml"
}
