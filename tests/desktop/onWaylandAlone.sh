#!/usr/bin/env bash
# Run by run.sh inside mutter without X11: quenvar runs natively on Wayland, and is checked
# through the accessibility bus.
set -uo pipefail

quenvar=${1:?usage: onWaylandAlone.sh path/to/quenvar}
source "$(dirname "$0")/../desktopSession.sh"
trap session_end EXIT

# As in a person's session: no window system chosen.
unset QT_QPA_PLATFORM
if [ -z "${WAYLAND_DISPLAY:-}" ] || [ -n "${DISPLAY:-}" ]; then
    echo "FAILED: mutter offers Wayland alone" >&2
    exit 1
fi
session_start_accessibility_bus || exit 1
# No bytecode is left beside the scripts.
PYTHONDONTWRITEBYTECODE=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
    /usr/bin/python3 "$(dirname "$0")/nativeWindow.py" "$quenvar"
