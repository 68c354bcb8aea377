#!/usr/bin/env bash
# e2e.sh QUENVAR_EXE DRAG_SOURCE: drives the Windows quenvar.exe under Wine as a user would, in a
# private desktop session: keys typed and pictures clicked with xdotool, files dragged onto it
# from the tests' drag source (an X11 program, as a file manager is), message boxes answered,
# their texts read from Wine's trace, and the bytes on disk checked afterwards. Runs in the test
# run's Wine prefix (WINEPREFIX). xdotool sees Wine's top-level windows only, not their controls.
set -uo pipefail
source "$(dirname "$0")/../desktopSession.sh"
source "$(dirname "$0")/../endToEndChecks.sh"
source "$(dirname "$0")/wineSession.sh"

quenvar=${1:?usage: e2e.sh path/to/quenvar.exe path/to/dragSource}
drag_source=${2:?usage: e2e.sh path/to/quenvar.exe path/to/dragSource}
work=$(mktemp -d)
wine_session_end
trap 'wine_session_end; session_end; rm -rf "$work"' EXIT

windows_path() { local path=${1//\//\\}; echo "Z:$path"; }

# Message boxes write their text to Wine's trace as they open.
export WINEDEBUG=-all,trace+msgbox LANG=C.UTF-8
start() {  # start ARGUMENTS...: runs quenvar.exe and sets $pid; its trace goes to $work/trace
    : >"$work/trace"
    wine "$quenvar" "$@" 2>"$work/trace" &
    pid=$!
    session_track "$pid"
}
# said LINE...: true once a message box has shown exactly these lines. Wine's trace writes the
# text in C notation: a backslash doubled, a line end as \n.
said() {
    local expected
    expected=$(printf '%s\n' "$@" | sed 's/\\/\\\\/g' | sed ':a;N;$!ba;s/\n/\\n/g')
    eventually grep -qF "MSGBOX_OnInit L\"$expected\"" "$work/trace" && return 0
    echo "  the trace holds: $(grep MSGBOX_OnInit "$work/trace")" >&2
    return 1
}
close_and_wait() {  # close_and_wait WINDOW: closes it by its close box and waits for the program
    wmctrl -i -c "$1"
    ends_well "$pid"
}
# click_into WINDOW X Y: a click of the left button at (X, Y) pixels in the window's client area.
click_into() {
    xdotool windowactivate --sync "$1" >/dev/null 2>&1
    point_into "$@"
    xdotool click 1
}

session_start

# A page in Windows-1252, named with a Windows path: converted both ways.
mkdir "$work/site"
page="$work/site/page.htm"
printf 'caf\xe9 cr\xe8me\n' >"$page"
start "$(windows_path "$page")"
main=$(window_titled page.htm)
check "the title shows the base name of the Windows path" [ -n "$main" ]
press "$main" alt+u
done_box=$(window_titled Quenvar)
check "Alt+U converts and confirms" [ -n "$done_box" ]
check "the message names the full path" said "Operation on $(windows_path "$page") complete."
check "the title says Parsing while the message is up" title_is "$main" "Parsing page.htm"
press "$done_box" Return
check "OK closes the message" is_gone "$done_box"
check "letters became references, plus CR LF" bytes_are "$page" 'caf&eacute; cr&egrave;me\n\r\n'
check "the title shows the base name again" title_is "$main" "page.htm"
press "$main" alt+a
done_box=$(window_titled Quenvar)
press "$done_box" Return
is_gone "$done_box"
check "Alt+A turns references back into letters" bytes_are "$page" 'caf\xe9 cr\xe8me\n\r\n\r\n'
check "nothing is left beside the page" [ "$(ls -A "$work/site")" = page.htm ]
check "the close box ends the program" close_and_wait "$main"

# A name with letters outside the ANSI code page. (Wine quotes an argument with a space in it,
# and the quotes stay in the path.)
accented="$work/site/été€.htm"
printf '\xc3\xa9t\xc3\xa9' >"$accented"
start "$(windows_path "$accented")"
main=$(window_titled "été€.htm")
check "an accented name arrives whole" [ -n "$main" ]
press "$main" alt+u
done_box=$(window_titled Quenvar)
press "$done_box" Return
check "a page with an accented name is converted" bytes_are "$accented" '&eacute;t&eacute;\r\n'
close_and_wait "$main"

# A file that does not exist: the reading error, Escape, and nothing is created.
missing="$work/missing.htm"
start "$(windows_path "$missing")"
main=$(window_titled missing.htm)
press "$main" alt+u
error_box=$(window_titled "IO Error")
check "a missing file shows the error message" [ -n "$error_box" ]
check "the error names the phase, the path and the reason" \
    said "Error while reading $(windows_path "$missing")" "" "The file does not exist."
press "$error_box" Escape
check "Escape cancels the error" is_gone "$error_box"
check "no file is created" [ ! -e "$missing" ]
check "the title shows the base name after a failure" title_is "$main" missing.htm
close_and_wait "$main"

# A read-only page: the writing error, and the page stays as it was.
locked="$work/locked.htm"
printf '\xe9t\xe9' >"$locked"
chmod 0444 "$locked"
start "$(windows_path "$locked")"
main=$(window_titled locked.htm)
press "$main" alt+u
error_box=$(window_titled "IO Error")
check "a read-only page shows the error message" [ -n "$error_box" ]
check "the error says the page is read-only" \
    said "Error while writing $(windows_path "$locked")" "" "The file is read-only."
press "$error_box" Escape
check "a read-only page is not changed" bytes_are "$locked" '\xe9t\xe9'
close_and_wait "$main"

# Pages as browsers read them: a script keeps its letters; an XML page without a DOCTYPE that
# gives the names, a binary file and a page in windows-1251 are refused with their reasons.
scripted="$work/script.htm"
printf '<p>caf\xe9</p><script>alert("Op\xe9ration")</script>' >"$scripted"
start "$(windows_path "$scripted")"
main=$(window_titled script.htm)
press "$main" alt+u
done_box=$(window_titled Quenvar)
check "a page with a script is converted" [ -n "$done_box" ]
press "$done_box" Return
check "... but for its script, which keeps its letters" \
    bytes_are "$scripted" '<p>caf&eacute;</p><script>alert("Op\xe9ration")</script>\r\n'
close_and_wait "$main"

refused() {  # refused NAME BYTES REASON: Alt+U on the page NAME, which holds BYTES, is refused
    local page=$work/$1
    printf '%b' "$2" >"$page"
    start "$(windows_path "$page")"
    main=$(window_titled "$1")
    press "$main" alt+u
    error_box=$(window_titled "IO Error")
    check "$1 is refused with the error message" [ -n "$error_box" ]
    check "... and its reason" said "Error while reading $(windows_path "$page")" "" "$3"
    press "$error_box" Escape
    is_gone "$error_box"
    check "$1 is left as it was" bytes_are "$page" "$2"
    close_and_wait "$main"
}
refused page.xhtml '<html><p>\xc3\xa9t\xc3\xa9</p></html>' \
    "The page is XML without a DOCTYPE that defines named references; they would make it unreadable."
refused img.html '\x7fELF\x02\x01\x01\x00\x00\xe9\xe8' "The file holds binary data, not text."
refused russe.htm '<meta charset="windows-1251">\xcf\xf0\xe8\xe2\xe5\xf2 \xec\xe8\xf0' \
    "The page is written in windows-1251, which Quenvar does not convert."

# The open picture: a click shows the open dialog, where a path typed into the file name field
# becomes the current file. Ctrl+O shows it too; the quit picture and Ctrl+Q end the program.
chosen="$work/chosen.htm"
printf 'na\xefve' >"$chosen"
start
main=$(window_titled Quenvar)
check "without a file the title is Quenvar" [ -n "$main" ]
# The open dialog that Ctrl+O shows next tells that Alt+U has been taken, and that no message was
# up: it would have kept the keys.
press "$main" alt+u
press "$main" ctrl+o
dialog=$(window_titled Open)
check "without a file Ctrl+O after Alt+U shows the open dialog" [ -n "$dialog" ]
check "without a file Alt+U shows nothing" has_no_window "IO Error"
press "$dialog" Escape
is_gone "$dialog"
click_into "$main" 19 19
dialog=$(window_titled Open)
check "a click on the open picture shows the open dialog" [ -n "$dialog" ]
check "a path typed into the dialog closes it" choose_in_dialog "$dialog" "$(windows_path "$chosen")"
check "the chosen file's name becomes the title" title_is "$main" chosen.htm
press "$main" alt+u
done_box=$(window_titled Quenvar)
press "$done_box" Return
is_gone "$done_box"
check "the chosen file is converted" bytes_are "$chosen" 'na&iuml;ve\r\n'
press "$main" ctrl+o
dialog=$(window_titled Open)
check "Ctrl+O shows the open dialog" [ -n "$dialog" ]
press "$dialog" Escape
check "cancelling the dialog keeps the current file" title_is "$main" chosen.htm
click_into "$main" 43 19
check "a click on the quit picture ends the program" ends_well "$pid"

start
main=$(window_titled Quenvar)
press "$main" ctrl+q
check "Ctrl+Q ends the program" ends_well "$pid"

# A page dragged onto the window becomes the current file, taken as a copy, never a move (the
# source proposes a move); what the window does not take is refused while it hovers, so that the
# source is told so, and changes nothing.
dropped="$work/dropped.htm"
other="$work/other.htm"
printf 'd\xe9j\xe0' >"$dropped"
printf 'x' >"$other"
start
main=$(window_titled Quenvar)
drag_files "$drag_source" "$work/dragged" "$main" "$dropped"
check "a dragged file is taken as a copy" dragged_as "$work/dragged" copy
check "the dropped file's name becomes the title" title_is "$main" dropped.htm
wmctrl -i -c "$source_window"
press "$main" alt+u
done_box=$(window_titled Quenvar)
check "Alt+U converts the dropped file" [ -n "$done_box" ]
check "the dropped file's Windows path is the current file" \
    said "Operation on $(windows_path "$dropped") complete."
press "$done_box" Return
is_gone "$done_box"
check "the dropped file is converted" bytes_are "$dropped" 'd&eacute;j&agrave;\r\n'
drag_files "$drag_source" "$work/dragged" "$main" "$other" "$dropped"
check "two files dragged together are refused" dragged_as "$work/dragged" ignore
wmctrl -i -c "$source_window"
drag_files "$drag_source" "$work/dragged" "$main" "$work/site"
check "a dragged folder is refused" dragged_as "$work/dragged" ignore
wmctrl -i -c "$source_window"
check "what is refused changes nothing" title_is "$main" dropped.htm
close_and_wait "$main"

checks_end "windows e2e"
