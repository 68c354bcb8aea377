#!/usr/bin/env bash
# Run by run.sh inside mutter with Xwayland: the window appears on X11, centred by its frame; Alt+U
# converts the page and the message appears; Ctrl+Q ends the program.
set -uo pipefail

quenvar=${1:?usage: onXwayland.sh path/to/quenvar}
source "$(dirname "$0")/../desktopSession.sh"
source "$(dirname "$0")/../endToEndChecks.sh"
work=$(mktemp -d)
trap 'session_end; rm -rf "$work"' EXIT

# stands_over BOX WINDOW: true when the middle of the message's frame lies on the window's frame.
stands_over() {
    local box_x box_y box_width box_height x y width height
    read -r box_x box_y box_width box_height < <(frame_placement "$1") || return 1
    read -r x y width height < <(frame_placement "$2") || return 1
    box_x=$((box_x + box_width / 2)) box_y=$((box_y + box_height / 2))
    [ "$box_x" -ge "$x" ] && [ "$box_x" -lt $((x + width)) ] &&
        [ "$box_y" -ge "$y" ] && [ "$box_y" -lt $((y + height)) ]
}

# As in a person's session: both window systems there, and neither chosen.
unset QT_QPA_PLATFORM
check "mutter offers Wayland and X11" test -n "${WAYLAND_DISPLAY:-}" -a -n "${DISPLAY:-}"

page="$work/page.htm"
printf 'caf\xe9\n' >"$page"
"$quenvar" "$page" >/dev/null 2>"$work/said" &
pid=$!
session_track "$pid"
main=$(window_titled "page.htm" "$pid")
check "the window appears on X11" [ -n "$main" ]
check "the window is centred by its frame" frame_is_centred "$main"
press "$main" alt+u
done_box=$(window_titled "Quenvar" "$pid")
check "Alt+U converts the page and the message appears" [ -n "$done_box" ]
check "the message stands over the window" eventually stands_over "$done_box" "$main"
press "$done_box" Return
check "OK closes the message" is_gone "$done_box"
check "the page is converted" bytes_are "$page" 'caf&eacute;\n\r\n'
press "$main" ctrl+q
check "Ctrl+Q ends the program" ends_well "$pid"
sed 's/^/quenvar said: /' "$work/said"

checks_end "desktop, mutter with Xwayland"
