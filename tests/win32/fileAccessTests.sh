#!/usr/bin/env bash
# fileAccessTests.sh [--as-unprivileged-user] TEST_PROGRAM [ARGUMENTS...]
# Runs the Win32 file access tests under Wine with what they need from the Unix side: a small
# full disk (a 64 KiB tmpfs, when the run may mount one) and a folder that refuses new files.
# With --as-unprivileged-user, as root, the program runs as the user nobody in a Wine prefix of
# that user's own, since root may write anywhere; without root the normal run already does that.
# Nobody may not reach the build (a clone in /root), so it runs a copy in that user's fixtures.
set -euo pipefail
source "$(dirname "$0")/../unprivilegedUser.sh"
unprivileged=false
if [ "${1:-}" = --as-unprivileged-user ]; then
    unprivileged=true
    shift
    [ "$(id -u)" -eq 0 ] || exit 77
fi
program=$1
shift

if $unprivileged; then
    fixtures=$(unprivileged_folder)
else
    fixtures=$(mktemp -d)
fi
cleanup() {
    mountpoint -q "$fixtures/smallDisk" && umount "$fixtures/smallDisk"
    chmod -R u+w "$fixtures"
    rm -rf "$fixtures"
}
trap cleanup EXIT
windowsPath() { local path=${1//\//\\}; echo "Z:$path"; }

mkdir "$fixtures/locked"
printf 'old' >"$fixtures/locked/page.htm"
chmod 0555 "$fixtures/locked"
export QUENVAR_LOCKED_FOLDER=$(windowsPath "$fixtures/locked")
mkdir "$fixtures/smallDisk"
if ! $unprivileged && mount -t tmpfs -o size=64k tmpfs "$fixtures/smallDisk" 2>/dev/null; then
    export QUENVAR_SMALL_DISK=$(windowsPath "$fixtures/smallDisk")
fi

export WINEDEBUG=-all LANG=C.UTF-8
if ! $unprivileged; then
    wine "$program" "$@"
    exit
fi
chown nobody:nogroup "$fixtures/locked/page.htm"
chmod 0755 "$fixtures"
program=$(copy_for_unprivileged_user "$fixtures" "$program")
cd "$fixtures"
as_nobody() { as_unprivileged_user env HOME="$fixtures" WINEPREFIX="$fixtures/prefix" "$@"; }
WINEDLLOVERRIDES="mscoree,mshtml=" as_nobody wineboot --init
status=0
as_nobody wine "$program" "$@" || status=$?
as_nobody wineserver --kill 2>/dev/null || true
exit $status
