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
# The line after the refusal of an XML page without one: what serves instead.
numeric_serves="quenvar-convert: --numeric writes decimal references (&#233;), which need no DOCTYPE."$'\n'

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
    refusals+="quenvar-convert: error while reading $(path_of pages unnamed.xhtml): The page is XML without a DOCTYPE that defines named references; they would make it unreadable."$'\n'"$numeric_serves"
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

    # Every set keeps raw text, and refuses an XML page it would give names; numbers need no DOCTYPE.
    printf '<p>\xc2\xab caf\xc3\xa9 \xc2\xbb</p><script>s = "\xc2\xab Op\xc3\xa9ration \xc2\xbb"</script>\n' >pages/french.htm
    run_convert --to-references --characters french "$(path_of pages french.htm)" "$(path_of pages unnamed.xhtml)"
    check "--characters french refuses the XML page without a DOCTYPE" \
        err_is "quenvar-convert: error while reading $(path_of pages unnamed.xhtml): The page is XML without a DOCTYPE that defines named references; they would make it unreadable."$'\n'"$numeric_serves""quenvar-convert: 1 page converted, 0 unchanged, 1 failed, in T s"$'\n'
    check "... and keeps the script's letters and signs" \
        bytes_are pages/french.htm '<p>&laquo; caf&eacute; &raquo;</p><script>s = "\xc2\xab Op\xc3\xa9ration \xc2\xbb"</script>\n'
    run_convert --to-references --characters all --numeric "$(path_of pages unnamed.xhtml)"
    check "--numeric converts the XML page without a DOCTYPE" \
        bytes_are pages/unnamed.xhtml '<p>&#233;t&#233;</p>\n'
    run_convert --to-letters --characters all "$(path_of pages unnamed.xhtml)"
    check "... and back" cmp -s pages/unnamed.xhtml "$work/pristine-browsers/pages/unnamed.xhtml"

    run_convert --to-references "$(path_of pages img)"
    check "a folder of binary files alone holds no pages: exit 2" status_is 2
    check "... and says the binary file was passed by" \
        err_is "quenvar-convert: no pages found in $(path_of pages img); 1 binary file passed by"$'\n'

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

    character_set_checks
    filter_checks
    nothing_found_checks
    glob_checks
    mistake_checks
}

# French prose as pages hold it, with every kind of letter and sign of French, and a line with
# two characters that Windows-1252 lacks.
nbsp=$'\xc2\xa0'
french_prose="«${nbsp}Où êtes-vous${nbsp}?${nbsp}» demanda Éloïse. L’été, la sœur aînée goûte une crème brûlée — 4,50${nbsp}€…"
beyond_windows1252="Tome Ⅱ → p. 42."

prose_as() {  # prose_as OPTIONS: what --to-references with these options makes of the prose
    case $* in
        "--characters fourteen")
            echo "«${nbsp}O&ugrave; &ecirc;tes-vous${nbsp}?${nbsp}» demanda Élo&iuml;se. L’&eacute;t&eacute;, la sœur a&icirc;n&eacute;e go&ucirc;te une cr&egrave;me br&ucirc;l&eacute;e — 4,50${nbsp}€…" ;;
        "--characters french" | "--characters all")
            echo "&laquo;&nbsp;O&ugrave; &ecirc;tes-vous&nbsp;?&nbsp;&raquo; demanda &Eacute;lo&iuml;se. L&rsquo;&eacute;t&eacute;, la s&oelig;ur a&icirc;n&eacute;e go&ucirc;te une cr&egrave;me br&ucirc;l&eacute;e &mdash; 4,50&nbsp;&euro;&hellip;" ;;
        "--characters all --numeric")
            echo "&#171;&#160;O&#249; &#234;tes-vous&#160;?&#160;&#187; demanda &#201;lo&#239;se. L&#8217;&#233;t&#233;, la s&#339;ur a&#238;n&#233;e go&#251;te une cr&#232;me br&#251;l&#233;e &#8212; 4,50&#160;&#8364;&#8230;" ;;
    esac
}
beyond_windows1252_as() {  # the same for the line beyond Windows-1252
    case $* in
        "--characters fourteen" | "--characters french") echo "$beyond_windows1252" ;;
        "--characters all") echo "Tome &#8545; &rarr; p. 42." ;;
        "--characters all --numeric") echo "Tome &#8545; &#8594; p. 42." ;;
    esac
}
# References that some sets read, in a UTF-8 page and in a Windows-1252 one: the arrow only
# UTF-8 holds, and the soft hyphen and the ampersand always stay.
references_line='&rarr; &rsquo; &#233; &#x2192; &shy; &amp;'
references_as() {  # references_as CHARSET OPTIONS: what --to-letters makes of them
    local charset=$1
    shift
    case "$charset $*" in
        *fourteen*) echo "$references_line" ;;
        *french*) echo '&rarr; ’ é &#x2192; &shy; &amp;' ;;
        "utf-8 --characters all"*) echo '→ ’ é → &shy; &amp;' ;;
        "windows-1252 --characters all"*) echo '&rarr; ’ é &#x2192; &shy; &amp;' ;;
    esac
}

make_french_site() {  # make_french_site FOLDER: a small French site in FOLDER/site
    local site=$1/site
    mkdir -p "$site/actualites"
    printf '<!DOCTYPE html>\n<meta charset="utf-8">\n<p>%s</p>\n<p>%s</p>\n' \
        "$french_prose" "$beyond_windows1252" >"$site/index.html"
    printf '<!DOCTYPE html>\n<meta charset="windows-1252">\n<p>%s</p>\n' "$french_prose" |
        iconv -f UTF-8 -t WINDOWS-1252 >"$site/actualites/hiver.htm"
    # UTF-8 by its byte order mark alone.
    printf '\xef\xbb\xbf<p>%s</p>\n' "$french_prose" >"$site/actualites/été.html"
    printf '<meta charset="utf-8">%s\n' "$references_line" >"$site/references.html"
    printf '<meta charset="windows-1252">%s\n' "$references_line" >"$site/references.htm"
}

# The page's text as UTF-8, whatever it is written in.
as_utf8() {  # as_utf8 FILE CHARSET
    if [ "$2" = windows-1252 ]; then iconv -f WINDOWS-1252 -t UTF-8 "$1"; else cat "$1"; fi
}
text_is() {  # text_is FILE CHARSET TEXT: FILE, read in CHARSET, holds TEXT
    diff <(as_utf8 "$1" "$2") <(printf '%s' "$3") >&2
}
ascii_but_marks() {  # ascii_but_marks FOLDER: no byte from 80 in its pages, but byte order marks
    ! find "$1" -type f -exec sed -s '1s/^\xef\xbb\xbf//' {} + | LC_ALL=C grep -q '[^[:print:][:space:]]'
}

# Each set of characters, to references and back, on the French site.
character_set_checks() {
    local options here page
    make_french_site "$work/french-pristine"
    for options in "--characters fourteen" "--characters french" "--characters all" \
        "--characters all --numeric"; do
        here=$work/french-${options//[ -]/}
        make_french_site "$here"
        cd "$here" || return
        # shellcheck disable=SC2086
        run_convert --to-references $options --verbose site
        check "$options: the pages with letters are converted, exit 0" status_is 0
        check "$options: the pages converted are listed" \
            out_is "$(listed "actualites hiver.htm" "actualites été.html" index.html)"
        check "$options: the UTF-8 page is converted" text_is site/index.html utf-8 \
            "<!DOCTYPE html>"$'\n'"<meta charset=\"utf-8\">"$'\n'"<p>$(prose_as $options)</p>"$'\n'"<p>$(beyond_windows1252_as $options)</p>"$'\n'
        check "$options: the Windows-1252 page is converted in its encoding" \
            text_is site/actualites/hiver.htm windows-1252 \
            "<!DOCTYPE html>"$'\n'"<meta charset=\"windows-1252\">"$'\n'"<p>$(prose_as $options)</p>"$'\n'
        check "$options: the byte order mark stays" \
            text_is "site/actualites/été.html" utf-8 $'\xef\xbb\xbf'"<p>$(prose_as $options)</p>"$'\n'
        if [[ $options == *all* ]]; then
            check "$options: no character outside ASCII is left" ascii_but_marks site
        fi

        # shellcheck disable=SC2086
        run_convert --to-letters $options --quiet site
        check "$options: back to letters, exit 0" status_is 0
        for page in index.html actualites/hiver.htm actualites/été.html; do
            check "$options: $page is back byte for byte" \
                cmp -s "site/$page" "$work/french-pristine/site/$page"
        done
        check "$options: a UTF-8 page takes the characters of the references it can" \
            text_is site/references.html utf-8 "<meta charset=\"utf-8\">$(references_as utf-8 $options)"$'\n'
        check "$options: a Windows-1252 page keeps the references to what it cannot hold" \
            text_is site/references.htm windows-1252 "<meta charset=\"windows-1252\">$(references_as windows-1252 $options)"$'\n'
        cd "$work" || return
    done
}

# - as the only path: the page comes on the standard input and goes to the standard output, all
# of it, or nothing where it fails; the standard error carries failures alone.
filter_checks() {
    local folder=$work/filter page
    mkdir -p "$folder"
    cd "$folder" || return
    printf '<meta charset="utf-8">d\xc3\xa9j\xc3\xa0 l\xc3\xa0\n' >utf8.html
    printf '<meta charset="windows-1252">caf\xe9 cr\xe8me\n' >windows1252.html
    for page in utf8.html windows1252.html; do
        run_convert --to-references - <"$page"
        check "filter, $page to references: exit 0" status_is 0
        check "filter, $page to references: the page converted, in its own encoding" \
            bytes_are "$work/out" "$(filtered_bytes "$page")"
        check "filter, $page to references: nothing on the standard error" err_is ""
        cp "$work/out" "$page.references"
        run_convert --to-letters --verbose - <"$page.references"
        check "filter, $page back to letters: exit 0" status_is 0
        check "filter, $page back to letters: the bytes it had" cmp -s "$work/out" "$page"
        check "filter, $page back to letters: no summary, even with --verbose" err_is ""
    done
    printf '<p>plain</p>\n' >plain.html
    run_convert --to-references - <plain.html
    check "filter, a page with nothing to convert comes out as it went in" \
        cmp -s "$work/out" plain.html

    # A refusal writes nothing: a UTF-16 page; a page longer than the pieces it is read in, whose
    # one bad byte comes at its end.
    printf '\xff\xfe<\x00p\x00>\x00' >wide.html
    run_convert --to-references --stdin-name wide.html - <wide.html
    check "filter, a UTF-16 page: exit 2" status_is 2
    check "filter, a UTF-16 page: nothing on the standard output" out_is ""
    check "filter, a UTF-16 page: the failure, named as --stdin-name says" err_is \
        "quenvar-convert: error while reading wide.html: UTF-16 and UTF-32 pages are not supported."$'\n'
    # shellcheck disable=SC2046
    { printf '\xef\xbb\xbf'; printf 'caf\xc3\xa9 %.0s' $(seq 20000); printf '\xff\n'; } >late.html
    run_convert --to-references - <late.html
    check "filter, a bad byte after 120 kB: exit 2" status_is 2
    check "filter, a bad byte after 120 kB: nothing on the standard output" out_is ""
    check "filter, a bad byte after 120 kB: the failure" err_is \
        "quenvar-convert: error while reading -: The page starts with a UTF-8 byte order mark but is not valid UTF-8: the first bad byte is at offset 120003."$'\n'

    # The name given to standard input makes the page XML, as a file's name does: without a
    # DOCTYPE that gives the names it is refused; with --numeric, or under another name, converted.
    printf '<p>\xc3\xa9t\xc3\xa9</p>\n' >page.xhtml
    run_convert --to-references --stdin-name a.xhtml - <page.xhtml
    check "filter, --stdin-name a.xhtml: the page is XML, refused: exit 2" status_is 2
    check "filter, --stdin-name a.xhtml: nothing on the standard output" out_is ""
    check "filter, --stdin-name a.xhtml: the reason" err_is \
        "quenvar-convert: error while reading a.xhtml: The page is XML without a DOCTYPE that defines named references; they would make it unreadable."$'\n'"$numeric_serves"
    run_convert --to-references --numeric --stdin-name a.xhtml - <page.xhtml
    check "filter, --stdin-name a.xhtml --numeric: exit 0" status_is 0
    check "filter, --stdin-name a.xhtml --numeric: converted" \
        bytes_are "$work/out" '<p>&#233;t&#233;</p>\n'
    run_convert --to-references --stdin-name a.html - <page.xhtml
    check "filter, --stdin-name a.html: an HTML page, converted" \
        bytes_are "$work/out" '<p>&eacute;t&eacute;</p>\n'
    printf '<p>caf\xc3\xa9</p><script>s = "\xc3\xa9"</script>\n' >script.html
    run_convert --to-references --characters all - <script.html
    check "filter: a script keeps its letters" \
        bytes_are "$work/out" '<p>caf&eacute;</p><script>s = "\xc3\xa9"</script>\n'

    # --check: the name alone, where the page would change, and the status says so.
    run_convert --to-references --check - <utf8.html
    check "filter --check, a page that would change: exit 1" status_is 1
    check "filter --check, a page that would change: its name, -" out_is "-"
    check "filter --check: nothing on the standard error" err_is ""
    run_convert --to-references --check --stdin-name "about/été.html" - <windows1252.html
    check "filter --check --stdin-name: the name given" out_is "about/été.html"
    run_convert --to-references --check --stdin-name -d.html -- - <utf8.html
    check "filter --check, a name that starts with - and - after --: exit 1" status_is 1
    check "filter --check, a name that starts with -: that name" out_is "-d.html"
    run_convert --to-references --check - <plain.html
    check "filter --check, a page that would not change: exit 0" status_is 0
    check "filter --check, a page that would not change: nothing written" out_is ""
    cd "$work" || return
}

filtered_bytes() {  # filtered_bytes PAGE: what the filter makes of the page PAGE, to references
    case $1 in
        utf8.html) echo '<meta charset="utf-8">d&eacute;j&agrave; l&agrave;\n' ;;
        windows1252.html) echo '<meta charset="windows-1252">caf&eacute; cr&egrave;me\n' ;;
    esac
}

# Paths that hold no page at all make a failure, not a pass.
nothing_found_checks() {
    mkdir -p "$work/nothing/empty/sub"
    printf 'caf\xc3\xa9\n' >"$work/nothing/empty/sub/notes.txt"
    cd "$work/nothing" || return
    run_convert --to-references empty
    check "a folder without pages: exit 2" status_is 2
    check "a folder without pages: it says so, without a summary" \
        err_is "quenvar-convert: no pages found in empty"$'\n'
    cd "$work/pristine" || return
    run_convert --to-references --check --quiet --include '*.php' site "$work/nothing/empty"
    check "--check, an --include that matches nothing: exit 2, not 0" status_is 2
    check "--check, an --include that matches nothing: it says so, even with --quiet" \
        err_is "quenvar-convert: no pages found in site, $work/nothing/empty"$'\n'
    cd "$work" || return
}

# --include and --exclude match the path below the folder named, in capitals or not, "**" for any
# folders; --exclude wins, and holds nothing back that is named.
glob_checks() {
    cd "$work/pristine" || return
    run_convert --to-references --check --include 'about/**' site
    check "--include 'about/**' takes every file below about" out_is "$(listed "about UPPER.HTM" \
        "about team bio.xhtml" "about été.html")"
    run_convert --to-references --check --include '**/*.html' site
    check "--include '**/*.html' takes those names at any depth" out_is "$(listed "about été.html")"
    run_convert --to-references --check --include 'ABOUT/*.htm' site
    check "--include 'ABOUT/*.htm': in capitals or not, one folder deep" \
        out_is "$(listed "about UPPER.HTM")"
    run_convert --to-references --check --include 'about/*.htm' site/about
    check "--include 'about/*.htm' below the folder site/about matches nothing" status_is 2
    run_convert --to-references --check --exclude team --exclude '*.HTM' site
    check "--exclude leaves out a folder and names" out_is "$(listed "about été.html")"
    run_convert --to-references --check --include '*.xhtml' --exclude 'about/team/' site
    check "--exclude wins over --include" status_is 2
    run_convert --to-references --check --exclude '**' site/index.htm site/about
    check "--exclude holds nothing back that is named, only what is below it" \
        out_is "site/index.htm"
    cd "$work" || return
}

# mistake_is LINE WORDS...: the command line WORDS is wrong: the command says why in LINE, first,
# then how it should be, and exits with 2 without writing on the standard output.
mistake_is() {
    local line=$1
    shift
    run_convert "$@"
    check "$*: exit 2" status_is 2
    check "$*: nothing on the standard output" out_is ""
    check "$*: quenvar-convert: $line" diff <(head -n 1 "$work/err") - <<<"quenvar-convert: $line"
    check "$*: and the usage" grep -q '^Usage: quenvar-convert' "$work/err"
}

mistake_checks() {
    cd "$work/pristine" || return
    mistake_is "--to-references or --to-letters is required" site
    mistake_is "unknown option --to-refrences; did you mean --to-references?" --to-refrences site
    mistake_is "unknown option --verbse; did you mean --verbose?" --to-references --verbse site
    mistake_is "--jobs takes a whole number from 1 to 1024, not \"abc\"" \
        --to-references --jobs abc site
    mistake_is "unknown option -h.html; to name a file that begins with -, write ./-h.html or put it after --" \
        --to-references -h.html
    mistake_is "--to-references takes no value" --to-references=0 site
    mistake_is "--check takes no value" --to-references --check=no site
    mistake_is "--to-references and --to-letters exclude each other: give one" \
        --to-references --to-letters site
    mistake_is "--include takes a glob; none is given" --to-references --include
    mistake_is "no PATH given: name the pages and folders to convert, or - for standard input" \
        --to-references
    mistake_is "- (standard input) must be the only PATH" --to-references - site
    mistake_is "--stdin-name names standard input, which is read only when - is the only PATH" \
        --to-references --stdin-name a.html site
    cd "$work" || return
}
