#!/usr/bin/env bash
# commandE2e.sh QUENVAR_CONVERT_EXE: runs the Windows quenvar-convert.exe under Wine on real sites,
# with the checks the Linux program passes, in the test run's Wine prefix (WINEPREFIX). Under Wine
# a symbolic link of the Linux side looks like a plain folder, so the cases of links are left out.
set -uo pipefail
source "$(dirname "$0")/../endToEndChecks.sh"
source "$(dirname "$0")/../commandChecks.sh"
source "$(dirname "$0")/wineSession.sh"

command=$(realpath "${1:?usage: commandE2e.sh path/to/quenvar-convert.exe}")
work=$(mktemp -d)
wine_session_end
trap 'wine_session_end; chmod -R u+w "$work"; rm -rf "$work"' EXIT
export WINEDEBUG=-all LANG=C.UTF-8
separator=\\
symlinks=false

run_convert() {
    wine "$command" "$@" >"$work/out" 2>"$work/err"
    status=$?
}

command_checks

# What only Windows asks of a program: wildcards that it expands itself, and paths printed with
# the separators the user typed for the part typed, and "\" for what the walk adds.
windows_checks() {
    make_site "$work/windows"
    cd "$work/windows" || return
    run_convert --to-references --check 'site/*.htm' 'site\about\*.HTM' 'site/nothing*.htm'
    check "wildcards are expanded, each folder as typed, hidden names left out" \
        out_is "$(printf '%s\n' site/index.htm site/readonly.htm 'site\about\UPPER.HTM')"
    check "a wildcard that matches nothing fails as a missing file" grep -qxF \
        "quenvar-convert: error while reading site/nothing*.htm: The file does not exist." \
        "$work/err"
    check "... exit 2" status_is 2
    run_convert --to-references --check site/about 'site\about\team\' site/about/team/bio.xhtml
    check "paths keep the separators typed, and the walk adds \\" out_is "$(printf '%s\n' \
        'site/about\UPPER.HTM' 'site/about\team\bio.xhtml' 'site/about\été.html')"
    run_convert --to-references --check --include 'about\team\*' --include 'about/*.html' site
    check "in globs \\ separates as / does" \
        out_is "$(printf '%s\n' 'site\about\team\bio.xhtml' 'site\about\été.html')"
    chmod -R u+w "$work/windows"
    cd "$work" || return
}
windows_checks

checks_end "windows quenvar-convert e2e"
