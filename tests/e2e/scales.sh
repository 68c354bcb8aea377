#!/usr/bin/env bash
# scales.sh QUENVAR RESOURCES: the real quenvar on a screen of 1.5 and 2 device pixels a logical
# pixel shows every picture face exactly as it was drawn for that scale, released and pressed:
# none is smoothed up from another size.
set -uo pipefail

quenvar=${1:?usage: scales.sh path/to/quenvar path/to/resources}
resources=${2:?usage: scales.sh path/to/quenvar path/to/resources}
source "$(dirname "$0")/../desktopSession.sh"
source "$(dirname "$0")/../endToEndChecks.sh"
source "$(dirname "$0")/../pictureFaces.sh"
said=$(mktemp)
trap 'session_end; rm -f "$said"' EXIT
session_start 1280x1024 || exit 1

# The scale, the suffix of the faces drawn for it, and where the layout puts the two pictures
# there: 8 and 32 logical pixels from the left, 8 from the top.
while read -r scale suffix open_x quit_x top; do
    QT_SCALE_FACTOR=$scale "$quenvar" >/dev/null 2>"$said" &
    pid=$!
    session_track "$pid"
    main=$(window_titled Quenvar "$pid")
    check "at ${scale}x the window opens" [ -n "$main" ]
    if [ -n "$main" ]; then
        check_faces "$main" "$resources" "$suffix" "$open_x" "$quit_x" "$top"
    else
        sed 's/^/  quenvar said: /' "$said" >&2
    fi
    kill "$pid"
    wait "$pid" 2>/dev/null
done <<'SCALES'
1.5 @1.5x 12 48 12
2 @2x 16 64 16
SCALES

checks_end "e2e scales"
