#!/usr/bin/env bash
# scales.sh QUENVAR_EXE DPI_CHANGE_EXE RESOURCES: under Wine with a screen of 192 dpi, quenvar.exe
# lays its window out from twips at that DPI and shows every picture face exactly as drawn for
# 2x, released and pressed. Then the window of DPI_CHANGE_EXE, told that it moved to a screen of
# 144 dpi, takes the layout, the faces and the icons of 1.5x. The DPI is a setting of the whole
# prefix (LogPixels), so this test makes a prefix of its own.
set -uo pipefail
source "$(dirname "$0")/../desktopSession.sh"
source "$(dirname "$0")/../endToEndChecks.sh"
source "$(dirname "$0")/../pictureFaces.sh"
source "$(dirname "$0")/wineSession.sh"

usage="usage: scales.sh path/to/quenvar.exe path/to/dpiChange.exe path/to/resources"
quenvar=${1:?$usage}
dpi_change=${2:?$usage}
resources=${3:?$usage}
work=$(mktemp -d)
export WINEPREFIX=$work/prefix WINEDEBUG=-all LANG=C.UTF-8
trap 'wine_session_end; session_end; rm -rf "$work"' EXIT

# client_width_is WINDOW PIXELS: true when the window's client area is that wide.
client_width_is() {
    [ "$(xwininfo -id "$1" | awk '/Width:/ {print $2}')" = "$2" ]
}

# printed LINE: true once the program of the test's own has printed exactly that line (with the
# CR LF of Windows text).
printed() { eventually printed_now "$1"; }
printed_now() { tr -d '\r' <"$work/printed" | grep -qx "$1"; }

session_start || exit 1
# Every program of the prefix ends before the next starts, so that each reads the new DPI.
"$(dirname "$0")/winePrefix.sh" create "$WINEPREFIX" >/dev/null 2>&1
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 192 /f >/dev/null 2>&1
wine_session_end

wine "$quenvar" &
pid=$!
session_track "$pid"
main=$(window_titled Quenvar "$pid")
check "at 192 dpi the window is 3450 twips wide" client_width_is "$main" 460
check_faces "$main" "$resources" @2x 16 64 16
wmctrl -i -c "$main"
check "the program ends by its close box" ends_well "$pid"

wine "$dpi_change" 144 >"$work/printed" &
pid=$!
session_track "$pid"
main=$(window_titled Quenvar "$pid")
check "before the change the icons are drawn for 192 dpi" printed "icons before: 32 64"
check "after the change the icons are drawn for 144 dpi" printed "icons after: 24 48"
check "at 144 dpi the window is 3450 twips wide" client_width_is "$main" 345
check_faces "$main" "$resources" @1.5x 12 48 12
wmctrl -i -c "$main"
check "the window told of the change ends by its close box" ends_well "$pid"

checks_end "windows scales"
