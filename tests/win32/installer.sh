#!/usr/bin/env bash
# installer.sh INSTALLER: installs Quenvar silently under Wine in the test run's prefix
# (WINEPREFIX), checks what it installed and registered, starts the installed program on a page
# in a private desktop session, then uninstalls it silently and checks that it is all gone.
set -uo pipefail
source "$(dirname "$0")/../desktopSession.sh"
source "$(dirname "$0")/../endToEndChecks.sh"
source "$(dirname "$0")/wineSession.sh"

installer=${1:?usage: installer.sh path/to/quenvar-VERSION-win64.exe}
[ -f "$installer" ] || { echo "$installer is missing: scripts/windows builds it" >&2; exit 1; }
work=$(mktemp -d)
wine_session_end
trap 'wine_session_end; session_end; rm -rf "$work"' EXIT
export WINEDEBUG=-all LANG=C.UTF-8

installed="$WINEPREFIX/drive_c/Program Files/Quenvar"
menu_entry="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Quenvar/Quenvar.lnk"
application='HKLM\Software\Classes\Applications\quenvar.exe'

# registry_has KEY [VALUE TEXT]: true when the key exists, and its default value is TEXT if given.
registry_has() {
    local listing
    listing=$(wine reg query "$1" 2>/dev/null | tr -d '\r') || return 1
    [ $# -eq 1 ] || grep -qF "(Default)    REG_SZ    $2" <<<"$listing"
}
# is_removed PATH: true once PATH no longer exists.
is_removed() { eventually test ! -e "$1"; }

session_start
check "the installer runs silently" wine "$installer" /S
check "quenvar.exe is in Program Files" [ -f "$installed/quenvar.exe" ]
check "quenvar-convert.exe is beside it" [ -f "$installed/quenvar-convert.exe" ]
check "an uninstaller is beside it" [ -f "$installed/Uninstall.exe" ]
check "the license is beside it, with Windows' line ends" \
    grep -q $'^MIT License\r$' "$installed/LICENSE.txt"
check "the Start menu has an entry" [ -f "$menu_entry" ]
check "Open with runs quenvar.exe on the whole unquoted argument" \
    registry_has "$application\\shell\\open\\command" '"C:\Program Files\Quenvar\quenvar.exe" %1'
for extension in .htm .html .txt; do
    check "Quenvar is offered to open $extension files" \
        registry_has "HKLM\\Software\\Classes\\$extension\\OpenWithList\\quenvar.exe"
done

printf 'caf\xe9' >"$work/page.htm"
wine 'C:\Program Files\Quenvar\quenvar.exe' "Z:${work//\//\\}\\page.htm" &
pid=$!
session_track "$pid"
main=$(window_titled page.htm)
check "the installed program starts and shows its window" [ -n "$main" ]
wmctrl -i -c "$main"
check "the installed program ends by its close box" ends_well "$pid"

printf 'caf\xe9' >"$work/other.htm"
check "the installed quenvar-convert.exe converts a page" \
    wine 'C:\Program Files\Quenvar\quenvar-convert.exe' --to-references --quiet \
    "Z:${work//\//\\}\\other.htm"
check "... as it should" [ "$(cat "$work/other.htm")" = 'caf&eacute;' ]

check "the uninstaller runs silently" wine "C:\\Program Files\\Quenvar\\Uninstall.exe" /S
# It goes on from a copy of itself, which the command above does not wait for.
check "the program is removed" is_removed "$installed"
check "the Start menu entry is removed" is_removed "$menu_entry"
check "Open with forgets Quenvar" bash -c "! wine reg query '$application' >/dev/null 2>&1"

checks_end "windows installer"
