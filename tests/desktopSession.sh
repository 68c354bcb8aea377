# shellcheck shell=bash
# A private desktop session for the tests that drive real windows: an X server of their own with a
# window manager, a session D-Bus with the accessibility bus when asked for, and the means to find
# a window by its exact title, type into it, point into it and drag files onto it. Source this
# file, call session_start, and call session_end from the script's EXIT trap. A test of GNOME's own
# compositor runs its checks inside session_run_in_mutter instead.

session_dir=
session_pids=()

# The longest a test waits for a state it expects: far longer than a busy machine takes, so that
# only a state that never comes fails a check, and short enough that a test fails in minutes.
wait_limit=20

# eventually COMMAND...: true once COMMAND is true, tried again every tenth of a second.
eventually() {
    local deadline=$((SECONDS + wait_limit))
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

# session_track PID...: ends these processes with the session.
session_track() { session_pids+=("$@"); }

# session_start [WIDTHxHEIGHT]: an X server (1280x1024 unless told) with a window manager; exports
# DISPLAY once both are up, and a private XDG_RUNTIME_DIR.
session_start() {
    session_dir=$(mktemp -d)
    # -noreset keeps the server up between clients; -displayfd picks a free display number.
    Xvfb -displayfd 3 -screen 0 "${1:-1280x1024}x24" -noreset -nolisten tcp \
        3>"$session_dir/display" 2>/dev/null &
    session_track $!
    eventually test -s "$session_dir/display" ||
        { echo "session: Xvfb did not start" >&2; return 1; }
    DISPLAY=":$(cat "$session_dir/display")"
    export DISPLAY
    export XDG_RUNTIME_DIR=$session_dir/runtime
    mkdir -m 0700 "$XDG_RUNTIME_DIR"
    openbox --sm-disable >/dev/null 2>&1 &
    session_track $!
    eventually has_window_manager ||
        { echo "session: the window manager did not start" >&2; return 1; }
}

has_window_manager() { wmctrl -m >/dev/null 2>&1; }

# session_start_accessibility: after session_start, a session D-Bus and the accessibility bus with
# its registry, as a desktop with a screen reader has them; exports DBUS_SESSION_BUS_ADDRESS.
session_start_accessibility() {
    local launched
    launched=$(dbus-launch --sh-syntax) || return 1
    eval "$launched"
    session_track "$DBUS_SESSION_BUS_PID"
    session_start_accessibility_bus
}

# session_start_accessibility_bus: the accessibility bus with its registry, beside the session
# D-Bus that is already there.
session_start_accessibility_bus() {
    local address
    /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
    session_track $!
    # Asked for its address before it owns its name, the session bus would start a second one.
    session_wait_for_name --session org.a11y.Bus || return 1
    address=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
        org.a11y.Bus.GetAddress) || return 1
    address=${address#"${address%%[![:space:]]*}"}
    /usr/libexec/at-spi2-registryd >/dev/null 2>&1 &
    session_track $!
    session_wait_for_name --bus="$address" org.a11y.atspi.Registry
}

# session_wait_for_name BUS NAME: true once NAME has an owner on the bus (dbus-send's --session or
# --bus=ADDRESS).
session_wait_for_name() {
    eventually name_has_owner "$@" ||
        { echo "session: $2 did not appear on the bus" >&2; return 1; }
}

name_has_owner() {  # name_has_owner BUS NAME
    dbus-send "$1" --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner "string:$2" 2>/dev/null | grep -q true
}

# session_run_in_mutter [MUTTER OPTIONS...] -- COMMAND...: runs COMMAND as the client of GNOME's
# compositor, mutter, headless on a 1280x800 screen with a session D-Bus of its own, and returns
# COMMAND's status. Mutter starts Xwayland unless told --no-x11, and hands COMMAND WAYLAND_DISPLAY
# and, with X11, DISPLAY and XAUTHORITY. Xwayland needs a sticky, world-writable /tmp/.X11-unix,
# which an X server started by hand may have left otherwise: mutter gets one of its own, in a mount
# namespace of its own. What COMMAND prints is shown; what mutter says only when COMMAND fails.
session_run_in_mutter() {
    local options=() own=(unshare --mount) folder status
    while [ $# -gt 0 ] && [ "$1" != -- ]; do options+=("$1"); shift; done
    shift
    [ "$(id -u)" -eq 0 ] || own=(unshare --map-root-user --mount)
    folder=$(mktemp -d)
    mkdir -m 0700 "$folder/runtime"
    [ -d /tmp/.X11-unix ] || mkdir -m 1777 /tmp/.X11-unix
    env -u DISPLAY -u WAYLAND_DISPLAY -u XAUTHORITY -u DBUS_SESSION_BUS_ADDRESS \
        XDG_RUNTIME_DIR="$folder/runtime" "${own[@]}" \
        sh -c 'mount -t tmpfs -o mode=1777 tmpfs /tmp/.X11-unix && exec "$@"' sh \
        dbus-run-session -- \
        mutter --headless --wayland --virtual-monitor 1280x800 "${options[@]}" -- \
        sh -c 'log=$1; shift; exec "$@" >"$log" 2>&1' sh "$folder/client.log" "$@" \
        >"$folder/mutter.log" 2>&1
    status=$?
    cat "$folder/client.log" 2>/dev/null
    [ "$status" -eq 0 ] || { echo "mutter said:"; cat "$folder/mutter.log"; } >&2
    rm -rf "$folder"
    return "$status"
}

# session_end: ends every process of the session and removes its files; safe to call twice. A
# process that outlives the wait limit after it was asked to end is killed.
session_end() {
    local pid
    for pid in "${session_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${session_pids[@]}"; do
        eventually has_ended "$pid" || kill -KILL "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    session_pids=()
    [ -z "$session_dir" ] || rm -rf "$session_dir"
    session_dir=
}

has_ended() { ! kill -0 "$1" 2>/dev/null; }  # has_ended PID

# windows_titled TITLE [PID]: the visible windows titled exactly TITLE, of process PID if given,
# one id a line; with --shown-or-not before TITLE, the hidden ones too. xdotool matches a pattern
# without regard to case and also against the window class, so each candidate's title is compared
# again.
windows_titled() {
    local id pattern search=(xdotool search --all --onlyvisible)
    [ "$1" = --shown-or-not ] && { search=(xdotool search --all); shift; }
    pattern=$(printf '%s' "$1" | sed 's/[][\.*^$()+?{}|]/\\&/g')
    [ -n "${2:-}" ] && search+=(--pid "$2")
    for id in $("${search[@]}" --name "^$pattern\$" 2>/dev/null); do
        [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$1" ] && echo "$id"
    done
}

# window_titled TITLE [PID]: waits for a window titled exactly TITLE and prints its id. When none
# comes, it names on standard error the windows that are shown instead, a box that nobody expected
# among them, and says whether the process has ended.
window_titled() {
    local id deadline=$((SECONDS + wait_limit))
    until id=$(windows_titled "$@" | head -1) && [ -n "$id" ]; do
        if [ "$SECONDS" -ge "$deadline" ]; then
            echo "  no window titled \"$1\" came; shown instead: $(shown_titles)" >&2
            [ -n "${2:-}" ] && has_ended "$2" && echo "  process $2 has ended" >&2
            return 1
        fi
        sleep 0.1
    done
    echo "$id"
}

# shown_titles: the titles of the windows on the screen, quoted, on one line.
shown_titles() {
    local id
    for id in $(xdotool search --all --onlyvisible --name '.' 2>/dev/null); do
        printf '"%s" ' "$(xdotool getwindowname "$id" 2>/dev/null)"
    done
}

# has_no_window TITLE [PID]: true when no window titled exactly TITLE is there, shown or not. It
# tells what the program did only once it has shown that it took what came before: the caller
# first waits for what the program does next.
has_no_window() {
    [ -z "$(windows_titled --shown-or-not "$@")" ]
}

# is_shown WINDOW: true when the window is on the screen now.
is_shown() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }

# title_is WINDOW TITLE: true once the window shows exactly that title.
title_is() { eventually title_is_now "$@"; }
title_is_now() { [ "$(xdotool getwindowname "$1" 2>/dev/null)" = "$2" ]; }

# is_gone WINDOW: true once the window no longer exists.
is_gone() { eventually is_gone_now "$1"; }
is_gone_now() { ! xdotool getwindowname "$1" >/dev/null 2>&1; }

# press WINDOW KEY: activates the window and, once it has the keyboard focus, types the key
# (xdotool's names: alt+u, Escape). A window that the window manager has made active may not have
# the focus yet, and a key typed then goes elsewhere.
press() {
    xdotool windowactivate --sync "$1" >/dev/null 2>&1
    eventually has_focus "$1" ||
        echo "  window $1 did not get the keyboard focus: $(xdotool getwindowfocus) has it" >&2
    xdotool key --clearmodifiers "$2"
}

has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }  # has_focus WINDOW

# choose_in_dialog DIALOG PATH: types PATH into the open dialog's file name field and accepts it;
# true once the dialog has closed. The list of names that completes what is typed may come up at
# any time while the field has the focus, and would take a Return for itself: Tab leaves the field
# first, and the Return then reaches the dialog whatever the list did.
choose_in_dialog() {
    press "$1" ctrl+a
    xdotool type --delay 5 "$2"
    xdotool key Tab Return
    is_gone "$1"
}

# client_origin WINDOW: the screen position of the window's client area, as "X Y".
client_origin() {
    [ -n "$1" ] || return 1  # without a window, xwininfo would wait for one to be clicked
    xwininfo -id "$1" |
        awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}'
}

# point_into WINDOW X Y: moves the pointer to (X, Y) pixels in the window's client area.
point_into() {
    local left top
    read -r left top < <(client_origin "$1")
    xdotool mousemove --sync $((left + $2)) $((top + $3))
}

# frame_placement WINDOW: where the window manager's frame around the window stands, as its
# _NET_FRAME_EXTENTS add it around the window's place on the screen: "X Y WIDTH HEIGHT".
frame_placement() {
    local x y width height left right top bottom
    [ -n "$1" ] || return 1  # without a window, xwininfo would wait for one to be clicked
    read -r x y width height < <(xwininfo -id "$1" |
        awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
             /Width/ {w=$2} /Height/ {h=$2} END {print x, y, w, h}')
    read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS |
        awk -F' = ' '/=/ {gsub(",", "", $2); print $2}')
    [ -n "$bottom" ] || return 1
    echo $((x - left)) $((y - top)) $((width + left + right)) $((height + top + bottom))
}

# frame_centred_now WINDOW: true when the window's frame stands in the middle of the screen, to a
# pixel.
frame_centred_now() {
    local x y width height screen_width screen_height
    read -r x y width height < <(frame_placement "$1") || return 1
    read -r screen_width screen_height < <(xwininfo -root |
        awk '/Width/ {w=$2} /Height/ {h=$2} END {print w, h}')
    [ $((x - (screen_width - width) / 2)) -ge -1 ] && [ $((x - (screen_width - width) / 2)) -le 1 ] &&
        [ $((y - (screen_height - height) / 2)) -ge -1 ] &&
        [ $((y - (screen_height - height) / 2)) -le 1 ]
}

# frame_is_centred WINDOW: true once the window's frame stands in the middle of the screen.
frame_is_centred() { eventually frame_centred_now "$1"; }

# frame_of WINDOW: the window manager's frame around the window, the ancestor right on the root.
frame_of() {
    local frame=$1 parent root
    root=$(xwininfo -root | awk '/Window id:/ {print $4}')
    while parent=$(xwininfo -id "$frame" -tree | awk '/Parent window id:/ {print $4}') &&
        [ -n "$parent" ] && [ "$parent" != "$root" ]; do
        frame=$parent
    done
    echo "$frame"
}

# ends_well PID: true once the process, a child of this shell, has ended with status 0.
ends_well() {
    eventually has_ended "$1" || return 1
    wait "$1"
}

# ended_by SIGNAL PID: true once the process, a child of this shell, has been ended by SIGNAL,
# named as kill names it (TERM).
ended_by() {
    local status=0
    eventually has_ended "$2" || return 1
    wait "$2" || status=$?
    [ "$status" -eq $((128 + $(kill -l "$1"))) ]
}

# drag_files DRAG_SOURCE REPORT WINDOW FILE...: drags the files from the tests' drag source
# (tests/e2e/dragSource.cpp) onto the middle of WINDOW, holding the mouse button down all the way
# as a user does, and lets it go once the window has answered the drag there. The source writes to
# REPORT what the window said it would do with them when the drag ends, and stays, its window in
# $source_window, until the test closes it.
drag_files() {
    local drag_source=$1 report=$2 target=$3 source_pid from_x from_y to_x to_y step
    shift 3
    "$drag_source" "$@" >"$report" 2>/dev/null &
    source_pid=$!
    session_track "$source_pid"
    source_window=$(window_titled "Drag source" "$source_pid")
    xdotool windowactivate --sync "$source_window" >/dev/null 2>&1
    point_into "$source_window" 50 50
    xdotool mousedown 1
    # Far enough to start the drag, then across to the middle of the window in small steps.
    for step in 1 2 3 4; do point_into "$source_window" $((50 + step * 10)) 50; done
    if eventually grep -qx dragging "$report"; then
        read -r from_x from_y < <(client_origin "$source_window")
        read -r to_x to_y < <(client_origin "$target")
        from_x=$((from_x + 90)) from_y=$((from_y + 50)) to_x=$((to_x + 115)) to_y=$((to_y + 40))
        for step in 1 2 3 4 5 6 7 8; do
            xdotool mousemove --sync $((from_x + (to_x - from_x) * step / 8)) \
                $((from_y + (to_y - from_y) * step / 8))
        done
        eventually grep -qx "answered $target" "$report"
    fi
    xdotool mouseup 1
}

# dragged_as REPORT ACTION: true once the drag source has written to REPORT that the drag ended
# with the window under the pointer taking its files that way ("copy"), or not ("ignore").
dragged_as() {
    eventually grep -q '^ended ' "$1" && grep -qx "ended $2" "$1"
}
