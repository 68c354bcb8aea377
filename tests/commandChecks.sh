# shellcheck shell=bash
# The end-to-end checks of quenvar-convert on a real site, shared by the run on Linux and the run
# of the Windows program under Wine. The script that sources this file defines:
#   run_convert ARGUMENTS...  runs the command in the current folder, its standard output in
#                             $work/out and its standard error in $work/err, and sets $status;
#   separator                 what the command joins a folder and a name with;
#   symlinks                  true where a symbolic link is a link to the command (not under Wine);
# and has sourced endToEndChecks.sh.

path_of() { local IFS=$separator; echo "$*"; }  # path_of site about x.htm: as the command prints it

# An XML page may hold named references (&eacute;) only where its DOCTYPE gives them.
strict_doctype='<!DOCTYPE html PUBLIC "-//W3C//DTD XHTML 1.0 Strict//EN" "http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd">'

make_site() {  # make_site FOLDER: a site with one of everything, in FOLDER/site
    local site=$1/site
    mkdir -p "$site/about/team" "$site/.git" "$site/locked"
    # Pages in both encodings, declared so that they come back the same.
    printf '<meta charset="windows-1252">caf\xe9 cr\xe8me\n' >"$site/index.htm"
    printf '<meta charset="utf-8">d\xc3\xa9j\xc3\xa0 l\xc3\xa0\n' >"$site/about/été.html"
    printf '\xef\xbb\xbf%s\nna\xc3\xafve &amp; co\n' "$strict_doctype" >"$site/about/team/bio.xhtml"
    printf 'CH\xc3\x82TEAU ch\xc3\xa2teau\n' >"$site/about/UPPER.HTM"
    printf '<p>plain</p>\n' >"$site/plain.htm"
    # Not pages: a text, a stylesheet with accents, and hidden ones.
    printf 'caf\xc3\xa9\n' >"$site/notes.txt"
    printf 'h1::after { content: "\xc3\xa9t\xc3\xa9"; }\n' >"$site/style.css"
    printf 'caf\xc3\xa9\n' >"$site/.git/HEAD.htm"
    printf 'caf\xc3\xa9\n' >"$site/.draft.htm"
    # A read-only page, and a page in a folder the user may not write.
    printf '\xe0 bient\xf4t\n' >"$site/readonly.htm"
    chmod 0444 "$site/readonly.htm"
    printf '<meta charset="windows-1252">o\xf9 ?\n' >"$site/locked/page.htm"
    chmod 0555 "$site/locked"
    if $symlinks; then
        mkdir -p "$1/outside"
        printf 'caf\xc3\xa9\n' >"$1/outside/page.htm"
        ln -s ../outside "$site/linked"
    fi
}

# snapshot FOLDER: every file with its size, modification time to the nanosecond and checksum.
snapshot() {
    (cd "$1" && find . -type f -printf '%p %s %T@ ' -exec md5sum {} \; | sort)
}
leftovers() { find "$1" -name '.quenvar-*' | grep -q . && return 1; return 0; }
out_is() { diff <(printf '%s' "$1") <(printf '%s' "$(cat "$work/out")") >&2; }
err_is() {  # err_is LINES: the standard error, the summary's time taken out
    diff <(printf '%s' "$1") <(sed -E 's/, in [0-9.]+ s$/, in T s/' "$work/err") >&2
}
status_is() { [ "$status" -eq "$1" ] || { echo "  status $status, not $1" >&2; return 1; }; }

# What --to-references makes of the pages that change.
converted_bytes() {
    case $1 in
        index.htm) echo '<meta charset="windows-1252">caf&eacute; cr&egrave;me\n' ;;
        about/été.html) echo '<meta charset="utf-8">d&eacute;j&agrave; l&agrave;\n' ;;
        about/team/bio.xhtml) echo "\\xef\\xbb\\xbf$strict_doctype\\nna&iuml;ve &amp; co\\n" ;;
        about/UPPER.HTM) echo 'CH\xc3\x82TEAU ch&acirc;teau\n' ;;
        locked/page.htm) echo '<meta charset="windows-1252">o&ugrave; ?\n' ;;
    esac
}
listed() {  # listed PAGE...: the lines the command prints for these pages, "about team bio.xhtml" each
    local page
    for page in "$@"; do
        # shellcheck disable=SC2086
        printf '%s\n' "$(path_of site $page)"
    done
}
readonly_failure() {
    printf 'quenvar-convert: error while writing %s: The file is read-only.\n' "$(path_of site readonly.htm)"
}

# make_browser_site FOLDER: in FOLDER/pages, pages that a browser reads otherwise than as text
# alone: a script, XML pages with and without a DOCTYPE that gives the names, a binary file, and
# pages in ISO-8859-15 and in a charset that is not converted.
make_browser_site() {
    local pages=$1/pages
    mkdir -p "$pages/img"
    printf '<p>caf\xc3\xa9</p><script>alert("Op\xc3\xa9ration")</script>\n' >"$pages/script.htm"
    printf '<?xml version="1.0"?>\n%s\n<p>\xc3\xa9t\xc3\xa9</p>\n' "$strict_doctype" >"$pages/named.xhtml"
    printf '<p>\xc3\xa9t\xc3\xa9</p>\n' >"$pages/unnamed.xhtml"
    printf '<p>plain</p>\n' >"$pages/plain.xhtml"
    printf '\x7fELF\x02\x01\x01\x00\x00\x00\xe9\xe8' >"$pages/img/logo.html"
    printf '<meta charset="iso-8859-15">\xe9t\xe9 \xa4\n' >"$pages/quinze.htm"
    printf '<meta charset="windows-1251">\xcf\xf0\xe8\xe2\xe5\xf2 \xec\xe8\xf0\n' >"$pages/russe.htm"
}

browser_checks() {
    local here=$work/browsers page original after
    make_browser_site "$work/pristine-browsers"
    make_browser_site "$here"
    original=$(snapshot "$here")
    cd "$here" || return
    local refusals
    refusals="quenvar-convert: error while reading $(path_of pages russe.htm): The page is written in windows-1251, which Quenvar does not convert."$'\n'
    refusals+="quenvar-convert: error while reading $(path_of pages unnamed.xhtml): The page is XML without a DOCTYPE that defines named references; they would make it unreadable."$'\n'
    run_convert --to-references --check pages
    check "--check lists the pages to convert, neither the binary file nor those refused" \
        out_is "$(printf '%s\n' "$(path_of pages named.xhtml)" "$(path_of pages quinze.htm)" \
            "$(path_of pages script.htm)")"
    check "--check names the pages refused, and counts the binary file apart" \
        err_is "$refusals""quenvar-convert: 3 pages to convert, 1 unchanged, 2 failed, 1 binary file passed by, in T s"$'\n'
    check "--check with pages refused exits 2" status_is 2

    run_convert --to-references pages
    check "a conversion refuses the same pages, and passes the binary file by" \
        err_is "$refusals""quenvar-convert: 3 pages converted, 1 unchanged, 2 failed, 1 binary file passed by, in T s"$'\n'
    check "a script keeps its letters" \
        bytes_are pages/script.htm '<p>caf&eacute;</p><script>alert("Op\xc3\xa9ration")</script>\n'
    check "an XML page whose DOCTYPE gives the names is converted" \
        bytes_are pages/named.xhtml "<?xml version=\"1.0\"?>\\n$strict_doctype\\n<p>&eacute;t&eacute;</p>\\n"
    check "an ISO-8859-15 page is converted in its own encoding" \
        bytes_are pages/quinze.htm '<meta charset="iso-8859-15">&eacute;t&eacute; \xa4\n'
    after=$(snapshot "$here")
    for page in unnamed.xhtml plain.xhtml img/logo.html russe.htm; do
        check "$page is untouched" \
            [ "$(grep -F "./pages/$page " <<<"$after")" = "$(grep -F "./pages/$page " <<<"$original")" ]
    done

    run_convert --to-letters pages
    check "back to letters: the same pages refused" \
        err_is "quenvar-convert: error while reading $(path_of pages russe.htm): The page is written in windows-1251, which Quenvar does not convert."$'\n'"quenvar-convert: 3 pages converted, 2 unchanged, 1 failed, 1 binary file passed by, in T s"$'\n'
    for page in script.htm named.xhtml quinze.htm; do
        check "$page is back as it was" cmp -s "pages/$page" "$work/pristine-browsers/pages/$page"
    done

    run_convert --to-references "$(path_of pages img logo.html)"
    check "a binary file named on the command line fails: exit 2" status_is 2
    check "... with its reason" \
        err_is "quenvar-convert: error while reading $(path_of pages img logo.html): The file holds binary data, not text."$'\n'"quenvar-convert: 0 pages converted, 0 unchanged, 1 failed, in T s"$'\n'
    check "... and is untouched" cmp -s pages/img/logo.html "$work/pristine-browsers/pages/img/logo.html"
    cd "$work" || return
}

command_checks() {
    local here original after
    make_site "$work/pristine"

    # --check first: it lists what would change, and changes nothing.
    here=$work/checked
    make_site "$here"
    original=$(snapshot "$here")
    cd "$here" || return
    run_convert --to-references --check site
    check "--check exits 1 when pages would change" status_is 1
    check "--check lists the pages that would change, in the order of the walk" out_is "$(listed \
        "about UPPER.HTM" "about team bio.xhtml" "about été.html" "index.htm" "locked page.htm" \
        "readonly.htm")"
    check "--check ends with its summary" \
        err_is "quenvar-convert: 6 pages to convert, 1 unchanged, 0 failed, in T s"$'\n'
    check "--check changes nothing" [ "$(snapshot "$here")" = "$original" ]

    # Converting: every page that changes, each in its own encoding; the rest untouched.
    run_convert --to-references site
    check "a failed page makes the exit status 2" status_is 2
    check "nothing goes to the standard output without --verbose" out_is ""
    check "the read-only page fails with its reason, then the summary" \
        err_is "$(readonly_failure)"$'\n'"quenvar-convert: 5 pages converted, 1 unchanged, 1 failed, in T s"$'\n'
    local page
    for page in index.htm about/été.html about/team/bio.xhtml about/UPPER.HTM locked/page.htm; do
        check "$page is converted, nothing appended" bytes_are "$here/site/$page" "$(converted_bytes "$page")"
    done
    after=$(snapshot "$here")
    for page in plain.htm readonly.htm notes.txt style.css .git/HEAD.htm .draft.htm; do
        check "$page is untouched" \
            [ "$(grep -F "./site/$page " <<<"$after")" = "$(grep -F "./site/$page " <<<"$original")" ]
    done
    if $symlinks; then
        check "a symbolic link to a folder is not followed in the walk" \
            bytes_are "$here/outside/page.htm" 'caf\xc3\xa9\n'
    fi
    check "nothing is left behind" leftovers "$here"

    # Again: --check finds only the page that failed, and a second run changes nothing.
    run_convert --to-references --check site
    check "--check afterwards lists only the page that failed" out_is "$(listed readonly.htm)"
    run_convert --to-references site
    check "a second run says only what failed again" \
        err_is "$(readonly_failure)"$'\n'"quenvar-convert: 0 pages converted, 6 unchanged, 1 failed, in T s"$'\n'
    check "a second run changes no byte and no modification time" [ "$(snapshot "$here")" = "$after" ]

    # And back: every page as it was.
    run_convert --to-letters --quiet site
    check "back to letters, all done, exit 0" status_is 0
    check "--quiet writes no summary" err_is ""
    for page in index.htm about/été.html about/team/bio.xhtml about/UPPER.HTM locked/page.htm; do
        check "$page is back as it was" cmp -s "$here/site/$page" "$work/pristine/site/$page"
    done
    chmod -R u+w "$here"

    # --jobs 1 and --jobs 2: the same pages, the same output, in the same order.
    local jobs
    for jobs in 1 2; do
        make_site "$work/jobs$jobs"
        cd "$work/jobs$jobs" || return
        run_convert --to-references --verbose --jobs "$jobs" site
        cp "$work/out" "$work/out$jobs"
        sed -E 's/, in [0-9.]+ s$//' "$work/err" >"$work/err$jobs"
        chmod -R u+w "$work/jobs$jobs"
    done
    check "--verbose lists each page converted" out_is "$(listed "about UPPER.HTM" \
        "about team bio.xhtml" "about été.html" "index.htm" "locked page.htm")"
    check "--jobs 2 prints what --jobs 1 does" cmp -s "$work/out1" "$work/out2"
    check "--jobs 2 reports what --jobs 1 does" cmp -s "$work/err1" "$work/err2"
    check "--jobs 2 converts what --jobs 1 does" \
        diff -r "$work/jobs1/site" "$work/jobs2/site"

    # Named paths: a file is converted whatever its name; a missing one fails; a glob takes other
    # names; a clean run exits 0.
    make_site "$work/named"
    cd "$work/named" || return
    run_convert --to-references --check --include '*.txt' --include '*.CSS' site
    check "globs replace the usual page names" out_is "$(listed notes.txt style.css)"
    check "... and found a page to change" status_is 1
    run_convert --to-references site/notes.txt missing.htm
    check "a missing path fails with its reason" err_is \
        "quenvar-convert: error while reading missing.htm: The file does not exist."$'\n'"quenvar-convert: 1 page converted, 0 unchanged, 1 failed, in T s"$'\n'
    check "a named file is converted whatever its name" bytes_are site/notes.txt 'caf&eacute;\n'
    run_convert --to-references site/plain.htm
    check "a run where every page is done exits 0" status_is 0
    if $symlinks; then
        run_convert --to-references --verbose site/linked
        check "a named symbolic link is followed" bytes_are "$work/named/outside/page.htm" 'caf&eacute;\n'
        check "... and its pages are named through it" out_is "$(listed "linked page.htm")"
    fi
    chmod -R u+w "$work/named"

    browser_checks

    # A command line that cannot be followed: the usage, and 2.
    run_convert --to-references
    check "a path is required: exit 2" status_is 2
    check "... with the usage on the standard error" grep -q '^Usage: quenvar-convert' "$work/err"
    run_convert --to-references --to-letters x
    check "both directions: exit 2" status_is 2
    run_convert --help
    check "--help exits 0 with the usage on the standard output" \
        bash -c "[ $status -eq 0 ] && grep -q '^Usage: quenvar-convert' '$work/out'"
    cd "$work" || return
}
