#!/usr/bin/env bash
# accessibility.sh QUENVAR_EXE WINDOW_TESTS CLIENT: Quenvar's window as Windows' assistive
# technology finds it, under Wine in a private desktop session: first from inside the window's own
# process (WINDOW_TESTS), then from CLIENT, a screen reader of the tests' own in a process of its
# own, which prints the accessible tree it reads and presses the pictures.
set -uo pipefail
source "$(dirname "$0")/../desktopSession.sh"
source "$(dirname "$0")/../endToEndChecks.sh"
source "$(dirname "$0")/wineSession.sh"

quenvar=${1:?usage: accessibility.sh QUENVAR_EXE WINDOW_TESTS CLIENT}
window_tests=${2:?usage: accessibility.sh QUENVAR_EXE WINDOW_TESTS CLIENT}
client=${3:?usage: accessibility.sh QUENVAR_EXE WINDOW_TESTS CLIENT}
wine_session_end
trap 'wine_session_end; session_end' EXIT
export WINEDEBUG=-all LANG=C.UTF-8

session_start
check "in the window's own process, each picture is a push button that Press presses" \
    wine "$window_tests"

wine "$quenvar" &
pid=$!
session_track "$pid"
main=$(window_titled Quenvar)
# The client writes Windows line ends.
tree=$(wine "$client" tree | tr -d '\r')
echo "The accessible tree, as the client reads it:"
echo "$tree"
check "the client finds the open picture as a push button that Press or Ctrl+O presses" \
    grep -qFx "  push button 'Open' (Choose the page to convert) [Press Ctrl+O]" <<<"$tree"
check "the client finds the quit picture as a push button that Press or Ctrl+Q presses" \
    grep -qFx "  push button 'Quit' (Close Quenvar) [Press Ctrl+Q]" <<<"$tree"

# A press returns while the open dialog that it brings up is still there, although it is modal.
wine "$client" press Open &
press_pid=$!
session_track "$press_pid"
dialog=$(window_titled Open)
check "pressing Open shows the open dialog" [ -n "$dialog" ]
check "the client's press of Open returns while the dialog is up" ends_well "$press_pid"
press "$dialog" Escape
check "Escape closes the dialog" is_gone "$dialog"
check "a cancelled dialog leaves the title as it was" title_is "$main" Quenvar
wine "$client" press Quit &
press_pid=$!
session_track "$press_pid"
check "the client's press of Quit returns" ends_well "$press_pid"
check "pressing Quit ends the program" ends_well "$pid"

checks_end "windows accessibility"
