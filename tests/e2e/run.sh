#!/usr/bin/env bash
# Drives the real quenvar as a user would: a private X server with a window manager, keys typed
# with xdotool, message boxes answered, and the bytes on disk checked afterwards.
set -uo pipefail

quenvar=${1:?usage: run.sh path/to/quenvar}
work=$(mktemp -d)
passed=0
failed=0
pids=()

cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

check() {  # check DESCRIPTION COMMAND...
    local description=$1
    shift
    if "$@"; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "FAILED: $description" >&2
    fi
}

# -noreset keeps the server up between clients; -displayfd picks a free display number.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -noreset -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do wmctrl -m >/dev/null 2>&1 && break; sleep 0.1; done

# The visible windows of process $1 whose title is exactly $2. xdotool matches names without
# regard to case and also against the window class, so each candidate's title is compared again.
windows_titled() {
    local id
    for id in $(xdotool search --all --onlyvisible --pid "$1" --name "^$2\$" 2>/dev/null); do
        [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$2" ] && echo "$id"
    done
}

# The id of the window of process $1 whose title is exactly $2, once it exists.
window_of() {
    local id
    for _ in $(seq 100); do
        id=$(windows_titled "$1" "$2" | head -1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}

has_no_window() {  # has_no_window PID TITLE: true when no such window appears within a second
    sleep 1
    [ -z "$(windows_titled "$1" "$2")" ]
}

press() {  # press WINDOW KEY: focuses the window and types the key, as a user would
    xdotool windowactivate --sync "$1" >/dev/null 2>&1
    xdotool key --clearmodifiers "$2"
}

title_is() {  # title_is WINDOW TITLE: true once the window shows that title, within 5 s
    for _ in $(seq 50); do
        [ "$(xdotool getwindowname "$1" 2>/dev/null)" = "$2" ] && return 0
        sleep 0.1
    done
    return 1
}

is_gone() {
    for _ in $(seq 50); do
        xdotool getwindowname "$1" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    return 1
}

# True when the window manager's frame around window $1 stands in the middle of the screen.
frame_is_centred() {
    local frame x y width height
    frame=$(xwininfo -id "$1" -tree | awk '/Parent window id/ {print $4}')
    read -r x y width height < <(xwininfo -id "$frame" |
        awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
             /Width/ {w=$2} /Height/ {h=$2} END {print x, y, w, h}')
    [ $((x - (1280 - width) / 2)) -ge -1 ] && [ $((x - (1280 - width) / 2)) -le 1 ] &&
        [ $((y - (1024 - height) / 2)) -ge -1 ] && [ $((y - (1024 - height) / 2)) -le 1 ]
}

# Moves the pointer to (x, y) pixels inside the client area of window $1.
point_into() {
    local left top
    read -r left top < <(xwininfo -id "$1" |
        awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}')
    xdotool mousemove --sync $((left + $2)) $((top + $3))
}

ends_within_5s() {  # ends_within_5s PID: true when the program ends, with status 0, within 5 s
    for _ in $(seq 50); do kill -0 "$1" 2>/dev/null || { wait "$1"; return; }; sleep 0.1; done
    return 1
}

bytes_are() { cmp -s "$1" <(printf '%b' "$2"); }

start() {  # start ARGUMENTS...: runs quenvar and sets $pid
    "$quenvar" "$@" >/dev/null 2>&1 &
    pid=$!
    pids+=("$pid")
}

# Closes the window by its close box, as the window manager does, and waits for the program.
close_and_wait() {
    wmctrl -i -c "$1"
    ends_within_5s "$2"
}

# A page in Windows-1252, named in two words: the arguments are joined with one space.
mkdir "$work/my site"
page="$work/my site/page.htm"
printf 'caf\xe9 cr\xe8me\n' >"$page"
start "$work/my" "site/page.htm"
main=$(window_of "$pid" "page.htm")
check "the title shows the base name of the joined arguments" [ -n "$main" ]
check "the window is centred by its frame" frame_is_centred "$main"
press "$main" alt+u
done_box=$(window_of "$pid" "Quenvar")
check "Alt+U converts and confirms" [ -n "$done_box" ]
check "the title says Parsing while the message is up" title_is "$main" "Parsing page.htm"
press "$done_box" Return
check "OK closes the message" is_gone "$done_box"
check "letters became references, plus CR LF" bytes_are "$page" 'caf&eacute; cr&egrave;me\n\r\n'
check "the title shows the base name again" title_is "$main" "page.htm"
press "$main" alt+a
done_box=$(window_of "$pid" "Quenvar")
press "$done_box" Return
check "Alt+A turns references back into letters, in UTF-8 once the page is ASCII" \
    bytes_are "$page" 'caf\xc3\xa9 cr\xc3\xa8me\n\r\n\r\n'
check "the close box ends the program" close_and_wait "$main" "$pid"

# A UTF-8 page keeps its encoding and its other characters.
utf8="$work/utf8.htm"
printf 'l\xe2\x80\x99\xc3\xa9t\xc3\xa9 \xe2\x80\x93 5 \xe2\x82\xac' >"$utf8"
start "$utf8"
main=$(window_of "$pid" "utf8.htm")
press "$main" alt+u
done_box=$(window_of "$pid" "Quenvar")
press "$done_box" Return
check "a UTF-8 page is converted letter by letter" \
    bytes_are "$utf8" 'l\xe2\x80\x99&eacute;t&eacute; \xe2\x80\x93 5 \xe2\x82\xac\r\n'
close_and_wait "$main" "$pid"

# A file that does not exist: the reading error, Escape, and nothing is created.
missing="$work/missing.htm"
start "$missing"
main=$(window_of "$pid" "missing.htm")
press "$main" alt+u
error_box=$(window_of "$pid" "IO Error")
check "a missing file shows the error message" [ -n "$error_box" ]
check "the title says Parsing while the error is up" title_is "$main" "Parsing missing.htm"
press "$error_box" Escape
check "Escape cancels the error" is_gone "$error_box"
check "no file is created" [ ! -e "$missing" ]
check "the title shows the base name after a failure" title_is "$main" "missing.htm"
press "$main" alt+u
error_box=$(window_of "$pid" "IO Error")
check "the buttons are enabled again after Cancel" [ -n "$error_box" ]
press "$error_box" Escape
is_gone "$error_box"
close_and_wait "$main" "$pid"

# A read-only page: the writing error, and the page stays as it was.
locked="$work/locked.htm"
printf '\xe9t\xe9' >"$locked"
chmod 0444 "$locked"
start "$locked"
main=$(window_of "$pid" "locked.htm")
press "$main" alt+u
error_box=$(window_of "$pid" "IO Error")
check "a read-only page shows the error message" [ -n "$error_box" ]
press "$error_box" Escape
check "a read-only page is not changed" bytes_are "$locked" '\xe9t\xe9'
close_and_wait "$main" "$pid"

# Without a file the conversion buttons do nothing.
start
main=$(window_of "$pid" "Quenvar")
check "without a file the title is Quenvar" [ -n "$main" ]
press "$main" alt+u
check "without a file Alt+U shows nothing" has_no_window "$pid" "IO Error"
check "the program ends by its close box without a file" close_and_wait "$main" "$pid"

# The open picture: dragging off it runs nothing; a click opens the dialog, where a path typed
# into the file name field becomes the current file.
chosen="$work/chosen.htm"
printf 'na\xefve' >"$chosen"
start
main=$(window_of "$pid" "Quenvar")
xdotool windowactivate --sync "$main" >/dev/null 2>&1
point_into "$main" 18 18
xdotool mousedown 1
point_into "$main" 120 50
xdotool mouseup 1
check "releasing off the open picture opens no dialog" has_no_window "$pid" "Open"
point_into "$main" 18 18
xdotool click 1
dialog=$(window_of "$pid" "Open")
check "a click on the open picture shows the open dialog" [ -n "$dialog" ]
xdotool windowactivate --sync "$dialog" >/dev/null 2>&1
xdotool type --delay 5 "$chosen"
xdotool key Return
check "the chosen file's name becomes the title" title_is "$main" "chosen.htm"
press "$main" alt+u
done_box=$(window_of "$pid" "Quenvar")
press "$done_box" Return
check "the chosen file is converted" bytes_are "$chosen" 'na&iuml;ve\r\n'

# The quit picture ends the program.
point_into "$main" 42 18
xdotool click 1
check "a click on the quit picture ends the program" ends_within_5s "$pid"

echo "e2e: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
