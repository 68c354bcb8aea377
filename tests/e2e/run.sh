#!/usr/bin/env bash
# Drives the real quenvar as a user would: a private X server with a window manager, keys typed
# with xdotool, message boxes answered, and the bytes on disk checked afterwards.
set -uo pipefail

quenvar=${1:?usage: run.sh path/to/quenvar path/to/dragSource}
drag_source=${2:?usage: run.sh path/to/quenvar path/to/dragSource}
source "$(dirname "$0")/../desktopSession.sh"
source "$(dirname "$0")/../endToEndChecks.sh"
work=$(mktemp -d)

cleanup() {
    session_end
    rm -rf "$work"
}
trap cleanup EXIT

session_start 1280x1024 || exit 1

start() {  # start ARGUMENTS...: runs quenvar and sets $pid
    "$quenvar" "$@" >/dev/null 2>&1 &
    pid=$!
    session_track "$pid"
}

# Closes the window by its close box, as the window manager does, and waits for the program.
close_and_wait() {
    wmctrl -i -c "$1"
    ends_well "$2"
}

# A page in Windows-1252, named in two words: the arguments are joined with one space.
mkdir "$work/my site"
page="$work/my site/page.htm"
printf 'caf\xe9 cr\xe8me\n' >"$page"
start "$work/my" "site/page.htm"
main=$(window_titled "page.htm" "$pid")
check "the title shows the base name of the joined arguments" [ -n "$main" ]
check "the window is centred by its frame" frame_is_centred "$main"
press "$main" alt+u
done_box=$(window_titled "Quenvar" "$pid")
check "Alt+U converts and confirms" [ -n "$done_box" ]
check "the title says Parsing while the message is up" title_is "$main" "Parsing page.htm"
press "$done_box" Return
check "OK closes the message" is_gone "$done_box"
check "letters became references, plus CR LF" bytes_are "$page" 'caf&eacute; cr&egrave;me\n\r\n'
check "the title shows the base name again" title_is "$main" "page.htm"
press "$main" alt+a
done_box=$(window_titled "Quenvar" "$pid")
press "$done_box" Return
check "Alt+A turns references back into letters, in UTF-8 once the page is ASCII" \
    bytes_are "$page" 'caf\xc3\xa9 cr\xc3\xa8me\n\r\n\r\n'
check "the close box ends the program" close_and_wait "$main" "$pid"

# Pages named like Qt's own options, given in the folder that holds them: every argument belongs
# to the page's name, and Qt reads none of them (obeyed, these would show no window at all).
cd "$work" || exit 1
for words in "-platform offscreen" "-display not-a-display"; do
    printf '\xe9' >"$work/$words"
    read -ra arguments <<<"$words"
    start "${arguments[@]}"
    main=$(window_titled "$words" "$pid")
    check "quenvar $words opens the page of that name" [ -n "$main" ]
    press "$main" alt+u
    done_box=$(window_titled "Quenvar" "$pid")
    press "$done_box" Return
    check "the page named $words is converted" bytes_are "$work/$words" '&eacute;\r\n'
    close_and_wait "$main" "$pid"
done
cd - >/dev/null || exit 1

# A UTF-8 page keeps its encoding and its other characters.
utf8="$work/utf8.htm"
printf 'l\xe2\x80\x99\xc3\xa9t\xc3\xa9 \xe2\x80\x93 5 \xe2\x82\xac' >"$utf8"
start "$utf8"
main=$(window_titled "utf8.htm" "$pid")
press "$main" alt+u
done_box=$(window_titled "Quenvar" "$pid")
press "$done_box" Return
check "a UTF-8 page is converted letter by letter" \
    bytes_are "$utf8" 'l\xe2\x80\x99&eacute;t&eacute; \xe2\x80\x93 5 \xe2\x82\xac\r\n'
close_and_wait "$main" "$pid"

# Pages as browsers read them: a script keeps its letters; an XML page without a DOCTYPE that
# gives the names, a binary file and a page in windows-1251 are refused, and stay as they were.
scripted="$work/script.htm"
printf '<p>caf\xe9</p><script>alert("Op\xe9ration")</script>' >"$scripted"
start "$scripted"
main=$(window_titled "script.htm" "$pid")
press "$main" alt+u
done_box=$(window_titled "Quenvar" "$pid")
check "a page with a script is converted" [ -n "$done_box" ]
press "$done_box" Return
check "... but for its script, which keeps its letters" \
    bytes_are "$scripted" '<p>caf&eacute;</p><script>alert("Op\xe9ration")</script>\r\n'
close_and_wait "$main" "$pid"

refused() {  # refused NAME BYTES: Alt+U on the page NAME, which holds BYTES, shows the error
    local page=$work/$1
    printf '%b' "$2" >"$page"
    start "$page"
    main=$(window_titled "$1" "$pid")
    press "$main" alt+u
    error_box=$(window_titled "IO Error" "$pid")
    check "$1 is refused with the error message" [ -n "$error_box" ]
    press "$error_box" Escape
    is_gone "$error_box"
    check "$1 is left as it was" bytes_are "$page" "$2"
    close_and_wait "$main" "$pid"
}
refused page.xhtml '<html><p>\xc3\xa9t\xc3\xa9</p></html>'
refused img.html '\x7fELF\x02\x01\x01\x00\x00\xe9\xe8'
refused russe.htm '<meta charset="windows-1251">\xcf\xf0\xe8\xe2\xe5\xf2 \xec\xe8\xf0'

# Started with its standard input, output and error closed, the program opens them on /dev/null
# before anything else: no file it opens, a page among them, can take those numbers, into which
# it and Qt write their messages.
closed="$work/closed.htm"
printf 'caf\xc3\xa9\n' >"$closed"
"$quenvar" "$closed" <&- >&- 2>&- &
pid=$!
session_track "$pid"
main=$(window_titled "closed.htm" "$pid")
check "started with its standard descriptors closed, it shows its window" [ -n "$main" ]
check "... its descriptors 0 to 2 lead to /dev/null" \
    [ "$(readlink "/proc/$pid/fd/0" "/proc/$pid/fd/1" "/proc/$pid/fd/2")" = \
      $'/dev/null\n/dev/null\n/dev/null' ]
press "$main" alt+u
done_box=$(window_titled "Quenvar" "$pid")
press "$done_box" Return
check "... and its page holds the converted text alone" bytes_are "$closed" 'caf&eacute;\n\r\n'
close_and_wait "$main" "$pid"

# A file that does not exist: the reading error, Escape, and nothing is created.
missing="$work/missing.htm"
start "$missing"
main=$(window_titled "missing.htm" "$pid")
press "$main" alt+u
error_box=$(window_titled "IO Error" "$pid")
check "a missing file shows the error message" [ -n "$error_box" ]
check "the title says Parsing while the error is up" title_is "$main" "Parsing missing.htm"
press "$error_box" Escape
check "Escape cancels the error" is_gone "$error_box"
check "no file is created" [ ! -e "$missing" ]
check "the title shows the base name after a failure" title_is "$main" "missing.htm"
press "$main" alt+u
error_box=$(window_titled "IO Error" "$pid")
check "the buttons are enabled again after Cancel" [ -n "$error_box" ]
press "$error_box" Escape
is_gone "$error_box"
close_and_wait "$main" "$pid"

# A read-only page: the writing error, and the page stays as it was.
locked="$work/locked.htm"
printf '\xe9t\xe9' >"$locked"
chmod 0444 "$locked"
start "$locked"
main=$(window_titled "locked.htm" "$pid")
press "$main" alt+u
error_box=$(window_titled "IO Error" "$pid")
check "a read-only page shows the error message" [ -n "$error_box" ]
press "$error_box" Escape
check "a read-only page is not changed" bytes_are "$locked" '\xe9t\xe9'
close_and_wait "$main" "$pid"

# Without a file the conversion buttons do nothing. The open dialog that Ctrl+O shows next tells
# that Alt+U has been taken, and that no message was up: it would have kept the keys.
start
main=$(window_titled "Quenvar" "$pid")
check "without a file the title is Quenvar" [ -n "$main" ]
press "$main" alt+u
press "$main" ctrl+o
dialog=$(window_titled "Open" "$pid")
check "without a file Ctrl+O after Alt+U shows the open dialog" [ -n "$dialog" ]
check "without a file Alt+U shows nothing" has_no_window "IO Error" "$pid"
press "$dialog" Escape
is_gone "$dialog"
check "the program ends by its close box without a file" close_and_wait "$main" "$pid"

# The open picture: dragging off it runs nothing; a click opens the dialog, where a path typed
# into the file name field becomes the current file. The message that Alt+U shows next tells that
# the release has been taken, and that no dialog was up: it would have kept the keys.
first="$work/first.htm"
chosen="$work/chosen.htm"
printf 'caf\xe9' >"$first"
printf 'na\xefve' >"$chosen"
start "$first"
main=$(window_titled "first.htm" "$pid")
xdotool windowactivate --sync "$main" >/dev/null 2>&1
point_into "$main" 18 18
xdotool mousedown 1
point_into "$main" 120 50
xdotool mouseup 1
press "$main" alt+u
done_box=$(window_titled "Quenvar" "$pid")
check "Alt+U after a release off the open picture converts" [ -n "$done_box" ]
check "releasing off the open picture opens no dialog" has_no_window "Open" "$pid"
press "$done_box" Return
is_gone "$done_box"
point_into "$main" 18 18
xdotool click 1
dialog=$(window_titled "Open" "$pid")
check "a click on the open picture shows the open dialog" [ -n "$dialog" ]
check "a path typed into the dialog closes it" choose_in_dialog "$dialog" "$chosen"
check "the chosen file's name becomes the title" title_is "$main" "chosen.htm"
press "$main" alt+u
done_box=$(window_titled "Quenvar" "$pid")
press "$done_box" Return
check "the chosen file is converted" bytes_are "$chosen" 'na&iuml;ve\r\n'

# The quit picture ends the program.
point_into "$main" 42 18
xdotool click 1
check "a click on the quit picture ends the program" ends_well "$pid"

# The keyboard alone: Ctrl+O and Ctrl+Q, before any file is chosen and whatever has focus, and
# not while a conversion's message is on screen.
start
main=$(window_titled "Quenvar" "$pid")
press "$main" ctrl+o
dialog=$(window_titled "Open" "$pid")
check "Ctrl+O shows the open dialog before any file is chosen" [ -n "$dialog" ]
press "$dialog" Escape
check "Escape closes the open dialog" is_gone "$dialog"
check "a cancelled dialog leaves the title as it was" title_is "$main" "Quenvar"
press "$main" ctrl+q
check "Ctrl+Q ends the program" ends_well "$pid"

keyed="$work/keyed.htm"
printf '\xe0' >"$keyed"
start "$keyed"
main=$(window_titled "keyed.htm" "$pid")
press "$main" alt+u
done_box=$(window_titled "Quenvar" "$pid")
# The message that Return then closes tells that the keys before it have been taken.
press "$done_box" ctrl+o
press "$done_box" ctrl+q
press "$done_box" Return
check "Return closes the message after Ctrl+O and Ctrl+Q" is_gone "$done_box"
check "Ctrl+O does nothing while a conversion's message is up" has_no_window "Open" "$pid"
check "Ctrl+Q does nothing while a conversion's message is up" is_shown "$main"
press "$main" Tab  # gives a conversion button the focus
press "$main" ctrl+o
dialog=$(window_titled "Open" "$pid")
check "Ctrl+O shows the open dialog while a button has the focus" [ -n "$dialog" ]
press "$dialog" Escape
is_gone "$dialog"
press "$main" ctrl+q
check "Ctrl+Q ends the program while a button has the focus" ends_well "$pid"

# The signals that ask a program to end end it at once while it waits for the user, also while a
# conversion's message is up, without waiting for that to be answered.
signalled="$work/signalled.htm"
printf 'caf\xe9' >"$signalled"
for signal in TERM INT HUP; do
    start "$signalled"
    main=$(window_titled "signalled.htm" "$pid")
    kill -"$signal" "$pid"
    check "SIG$signal ends the program while it waits" ended_by "$signal" "$pid"
done
start "$signalled"
main=$(window_titled "signalled.htm" "$pid")
press "$main" alt+u
done_box=$(window_titled "Quenvar" "$pid")
kill -TERM "$pid"
check "SIGTERM ends the program while a conversion's message is up" \
    ended_by TERM "$pid"
check "the page was whole before it ended" bytes_are "$signalled" 'caf&eacute;\r\n'

# A page dragged onto the window becomes the current file, and converts.
dropped="$work/dropped.htm"
other="$work/other.htm"
printf 'd\xe9j\xe0' >"$dropped"
printf 'x' >"$other"
start
main=$(window_titled "Quenvar" "$pid")
drag_files "$drag_source" "$work/dragged" "$main" "$dropped"
check "a dragged file is taken as a copy" dragged_as "$work/dragged" copy
check "the dropped file's name becomes the title" title_is "$main" "dropped.htm"
wmctrl -i -c "$source_window"
press "$main" alt+u
done_box=$(window_titled "Quenvar" "$pid")
check "Alt+U converts the dropped file" [ -n "$done_box" ]
press "$done_box" Return
check "the dropped file is converted" bytes_are "$dropped" 'd&eacute;j&agrave;\r\n'
drag_files "$drag_source" "$work/dragged" "$main" "$other" "$dropped"
check "two files dragged together are refused" dragged_as "$work/dragged" ignore
check "two files dropped change nothing" title_is "$main" "dropped.htm"
wmctrl -i -c "$source_window"
close_and_wait "$main" "$pid"

checks_end "e2e"
