#!/usr/bin/env bash
# Starts the real quenvar where no window can open, and checks that it ends with status 1 and a
# line that says why, from what Qt reported.
set -uo pipefail

quenvar=${1:?usage: startupFailures.sh path/to/quenvar}
failed=0

says() {  # says DESCRIPTION EXPECTED-LINE ENVIRONMENT...: runs quenvar in that environment
    local description=$1 expected=$2 output status
    shift 2
    output=$(env -u DISPLAY -u WAYLAND_DISPLAY "$@" "$quenvar" 2>&1 >/dev/null)
    status=$?
    if [ "$status" -ne 1 ] || ! grep -qxF "$expected" <<<"$output"; then
        failed=1
        printf 'FAILED: %s (status %s)\n%s\n' "$description" "$status" "$output" >&2
    fi
}

says "without a display it says so" \
    "quenvar: cannot open a window: no display could be reached. Start it from a desktop session, or set DISPLAY."
says "a platform plugin that cannot be loaded is named" \
    "quenvar: cannot open a window: Qt's window system plugin could not be loaded: Could not find the Qt platform plugin \"nowhere\" in \"\"" \
    QT_QPA_PLATFORM=nowhere

[ "$failed" -eq 0 ] && echo "startup failures: passed"
exit "$failed"
