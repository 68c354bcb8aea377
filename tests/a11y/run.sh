#!/usr/bin/env bash
# Reads the real quenvar as a screen reader does: on a private X server with a session D-Bus and
# the accessibility bus, through AT-SPI with pyatspi and the system's Python.
set -uo pipefail

quenvar=${1:?usage: run.sh path/to/quenvar}
source "$(dirname "$0")/../desktopSession.sh"
trap session_end EXIT

session_start 1024x768 || exit 1
session_start_accessibility || exit 1
# No bytecode is left beside the scripts.
PYTHONDONTWRITEBYTECODE=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
    /usr/bin/python3 "$(dirname "$0")/screenReader.py" "$quenvar"
