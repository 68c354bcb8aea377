#!/usr/bin/env bash
# run.sh QUENVAR_CONVERT SHIM: runs the real quenvar-convert on real sites, as an unprivileged
# user when started through runUnprivileged.sh, or as root: the checks shared with the Windows
# program, then what only Linux has: standard descriptors closed, and another program acting at a
# chosen step, through SHIM, preloaded (see anotherProgram.cpp): a signal that comes while a page
# is converted or while the walk goes through folders, and a symbolic link put in the place of a
# page or of a folder on its way once the walk has listed its folder or found the page.
set -uo pipefail
source "$(dirname "$0")/../endToEndChecks.sh"
source "$(dirname "$0")/../commandChecks.sh"
source "$(dirname "$0")/ignoreFiles.sh"
source "$(dirname "$0")/../unprivilegedUser.sh"

command=$(realpath "${1:?usage: run.sh QUENVAR_CONVERT SHIM}")
shim=$(realpath "${2:?usage: run.sh QUENVAR_CONVERT SHIM}")
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
separator=/
symlinks=true
# A home of the test's own, where git and the command find the user's own excludes, and git no
# configuration but the test's.
export HOME=$work/home GIT_CONFIG_NOSYSTEM=1 GIT_AUTHOR_NAME=Test GIT_AUTHOR_EMAIL=test@localhost \
    GIT_COMMITTER_NAME=Test GIT_COMMITTER_EMAIL=test@localhost
unset XDG_CONFIG_HOME
mkdir -p "$HOME"

run_convert() {
    "$command" "$@" >"$work/out" 2>"$work/err"
    status=$?
}

command_checks
ignore_files
planted_work_tree
refused_git_files

# Started with its standard input, output and error closed, the command opens them on /dev/null
# before anything else: its pages never take those numbers, so nothing it prints goes into one.
# The shim tells what descriptors 0 to 2 lead to as the first page is opened; the same run on more
# pages and threads leaves each page holding its own converted text.
closed_standard_descriptors() {
    local folder=$work/closed page
    make_site "$folder"
    cd "$folder" || return
    LD_PRELOAD=$shim ASAN_OPTIONS=verify_asan_link_order=0 QUENVAR_DESCRIBE_ON_OPENING=UPPER.HTM \
        QUENVAR_DESCRIPTIONS="$work/descriptions" \
        "$command" --to-references --verbose --jobs 2 site <&- >&- 2>&-
    status=$?
    check "standard descriptors closed: exit 2, for the read-only page" status_is 2
    check "standard descriptors closed: they are open on /dev/null as pages are opened" \
        diff "$work/descriptions" - <<<$'0 /dev/null\n1 /dev/null\n2 /dev/null'
    for page in index.htm about/été.html about/team/bio.xhtml about/UPPER.HTM locked/page.htm; do
        check "standard descriptors closed: $page holds its converted text alone" \
            bytes_are "site/$page" "$(converted_bytes "$page")"
    done
    chmod -R u+w "$folder"
    for page in $(seq 100 299); do
        mkdir -p "$folder/many/f${page:0:2}"
        printf 'caf\xc3\xa9 %s\n' "$page" >"$folder/many/f${page:0:2}/p$page.htm"
    done
    "$command" --to-references --verbose --jobs 8 many <&- >&- 2>&-
    status=$?
    check "standard descriptors closed, 200 pages on 8 threads: exit 0" status_is 0
    check "standard descriptors closed, 200 pages on 8 threads: each holds its own text" \
        bash -c 'for page in many/*/*.htm; do
                     n=${page##*/p}; [ "$(cat "$page")" = "caf&eacute; ${n%.htm}" ] || exit 1
                 done'
    cd "$work" || return
}
closed_standard_descriptors

# signal_while_converting NAME SIGNAL STATUS CONVERTED...: the signal comes as the page NAME is
# opened; the pages before it and that page end converted, no other page is started, nothing is
# left behind, and the command ends by the signal.
signal_while_converting() {
    local name=$1 signal=$2 expected=$3 page before
    shift 3
    local folder=$work/signal-$signal
    make_site "$folder"
    before=$(snapshot "$folder")
    cd "$folder" || return
    # AddressSanitizer wants to come first among the libraries; here the shim must. The watch that
    # ends a command slow to end by itself is kept asleep: however loaded the machine, and however
    # long its disk takes to make the pages safe, the command ends by itself, with its summary.
    LD_PRELOAD=$shim ASAN_OPTIONS=verify_asan_link_order=0 QUENVAR_SIGNAL_ON_OPENING=$name \
        QUENVAR_WATCH_ASLEEP=1 QUENVAR_SIGNAL=$signal run_convert --to-references --verbose --jobs 1 site
    check "$signal while $name is converted: the command ends by it" status_is "$expected"
    check "$signal: the pages converted are listed" out_is "$(listed "$@")"
    for page in "$@"; do
        page=${page// //}
        check "$signal: $page is whole and converted" \
            bytes_are "$folder/site/$page" "$(converted_bytes "$page")"
    done
    local after
    after=$(snapshot "$folder")
    for page in plain.htm readonly.htm notes.txt; do
        check "$signal: $page is untouched" \
            [ "$(grep -F "./site/$page " <<<"$after")" = "$(grep -F "./site/$page " <<<"$before")" ]
    done
    check "$signal: the summary says the run stopped" grep -q '^quenvar-convert: stopped; ' "$work/err"
    check "$signal: nothing is left behind" leftovers "$folder"
    chmod -R u+w "$folder"
    cd "$work" || return
}
# The first page, replaced by a new file.
signal_while_converting UPPER.HTM TERM 143 "about UPPER.HTM"
# A page in a folder that allows no new file, rewritten where it stands.
signal_while_converting page.htm HUP 129 "about UPPER.HTM" "about team bio.xhtml" \
    "about été.html" "index.htm" "locked page.htm"

# swapped_for_link MOMENT NAME ENTRY FAILING: another user puts a symbolic link to the user's own
# files outside the site in the place of ENTRY, a page or a folder, at MOMENT: once the walk has
# looked at the page NAME and found it a page of the site (LOOKING_AT), or once it has listed the
# folder NAME that holds ENTRY (LISTING). The file the link leads to is not converted, nor touched
# at all, nor even opened; FAILING, the page or folder met as a link, fails while reading, with its
# reason; what ENTRY was is untouched; the other pages are converted.
swapped_for_link() {
    local moment=$1 name=$2 entry=$3 failing=$4 folder target before
    folder=$work/swapped-$moment-${entry//\//-}
    make_site "$folder"
    # Outside the site, the user's own files, under the names the link leads to.
    mkdir -p "$folder/private"
    printf 'mot de passe : \xc3\xa9t\xc3\xa9\n' | tee "$folder/private/index.htm" \
        >"$folder/private/bio.xhtml"
    target=$folder/private
    [ -f "$folder/site/$entry" ] && target=$folder/private/$(basename "$entry")
    before=$(snapshot "$folder/private")
    cd "$folder" || return
    rm -f "$work/opened"
    env LD_PRELOAD="$shim" ASAN_OPTIONS=verify_asan_link_order=0 "QUENVAR_SWAP_AFTER_$moment=$name" \
        QUENVAR_SWAP="site/$entry" QUENVAR_SWAP_FOR_LINK_TO="$target" QUENVAR_OPENED="$work/opened" \
        "$command" --to-references --jobs 1 site >"$work/out" 2>"$work/err"
    status=$?
    local about="$entry swapped for a link after the walk $moment $name"
    check "$about: the swap was made" [ -L "site/$entry" ]
    check "$about: exit 2" status_is 2
    check "$about: $failing fails while reading, with its reason" err_is \
        "quenvar-convert: error while reading site/$failing: The file was changed by another program while it was converted."$'\n'"$(readonly_failure)"$'\n'"quenvar-convert: 4 pages converted, 1 unchanged, 2 failed, in T s"$'\n'
    check "$about: the files the link leads to are untouched, their times too" \
        [ "$(snapshot "$folder/private")" = "$before" ]
    check "$about: nothing the link leads to is opened" eval '! grep -F "$folder/private" "$work/opened"'

    check "$about: what $entry was is untouched" \
        diff -r "site/$entry.before" "$work/pristine/site/$entry"
    check "$about: the other pages are converted" \
        bytes_are site/about/UPPER.HTM "$(converted_bytes about/UPPER.HTM)"
    check "$about: nothing is left behind" leftovers "$folder"
    chmod -R u+w "$folder"
    cd "$work" || return
}
swapped_for_link LOOKING_AT index.htm index.htm index.htm
swapped_for_link LOOKING_AT bio.xhtml about/team about/team/bio.xhtml
swapped_for_link LISTING about about/team about/team
swapped_for_link LISTING team about/team/bio.xhtml about/team/bio.xhtml

# short_of WHAT SETTING...: with --jobs 4 where the system lets WHAT be had (threads to start,
# memory for the threads), as the shim's SETTING says: the pages are converted on the threads
# there are, or on the command's own, and the run ends as any other.
short_of() {
    local what=$1 folder=$work/short-of-${1// /-}
    shift
    make_site "$folder"
    cd "$folder" || return
    env LD_PRELOAD="$shim" ASAN_OPTIONS=verify_asan_link_order=0 "$@" \
        "$command" --to-references --verbose --jobs 4 site >"$work/out" 2>"$work/err"
    status=$?
    check "short of $what: the run ends as any other, exit 2 for the read-only page" status_is 2
    check "short of $what: every page is converted" out_is "$(listed "about UPPER.HTM" \
        "about team bio.xhtml" "about été.html" "index.htm" "locked page.htm")"
    check "short of $what: only the read-only page fails" \
        err_is "$(readonly_failure)"$'\n'"quenvar-convert: 5 pages converted, 1 unchanged, 1 failed, in T s"$'\n'
    check "short of $what: nothing is left behind" leftovers "$folder"
    chmod -R u+w "$folder"
    cd "$work" || return
}
short_of "threads, none starts" QUENVAR_THREADS=0
short_of "threads, one starts" QUENVAR_THREADS=1
short_of "memory in the threads" QUENVAR_NO_MEMORY_IN_THREADS=1

# The open-file limit: a run sized to it fails no page for want of descriptors, even with many
# threads asked for on a low limit; and a page or a folder that finds none free at the moment (the
# shim refuses it one) is tried again once the other pages are done.
# many_pages FOLDER: FOLDER/many, 300 pages p100.htm to p399.htm in 30 folders.
many_pages() {
    local number
    mkdir -p "$1/many"
    for number in $(seq 100 399); do
        mkdir -p "$1/many/f${number:0:2}"
        printf 'caf\xc3\xa9 %s\n' "$number" >"$1/many/f${number:0:2}/p$number.htm"
    done
}
open_file_limit() {
    local folder=$work/open-file-limit
    many_pages "$folder"
    cd "$folder" || return
    (ulimit -n 64 && "$command" --to-references --jobs 32 many >"$work/out" 2>"$work/err")
    status=$?
    check "ulimit -n 64 and --jobs 32 on 300 pages: exit 0" status_is 0
    check "ulimit -n 64 and --jobs 32 on 300 pages: every page is converted" \
        err_is "quenvar-convert: 300 pages converted, 0 unchanged, 0 failed, in T s"$'\n'
    cd "$work" || return
    local name
    for name in index.htm team; do
        folder=$work/no-descriptor-$name
        make_site "$folder"
        cd "$folder" || return
        env LD_PRELOAD="$shim" ASAN_OPTIONS=verify_asan_link_order=0 \
            QUENVAR_NO_DESCRIPTOR_ON_OPENING=$name \
            "$command" --to-references --jobs 2 site >"$work/out" 2>"$work/err"
        status=$?
        check "no descriptor free as $name is opened: it is tried again" \
            err_is "$(readonly_failure)"$'\n'"quenvar-convert: 5 pages converted, 1 unchanged, 1 failed, in T s"$'\n'
        check "no descriptor free as $name is opened: the pages are converted" \
            bytes_are site/about/team/bio.xhtml "$(converted_bytes about/team/bio.xhtml)"
        chmod -R u+w "$folder"
        cd "$work" || return
    done
}
open_file_limit

# A page that finds no descriptor free, or no memory, as one of several threads opens it (the shim
# refuses it the one or the other once) fails with the others still holding theirs: it is
# converted again alone, once they are done, and the run ends as if nothing had failed.
retried_alone() {
    local what=$1 setting=$2 folder=$work/retried-${1// /-}
    many_pages "$folder"
    cd "$folder" || return
    env LD_PRELOAD="$shim" ASAN_OPTIONS=verify_asan_link_order=0 "$setting" \
        "$command" --to-references --jobs 8 many >"$work/out" 2>"$work/err"
    status=$?
    check "no $what as p250.htm is opened, --jobs 8: exit 0" status_is 0
    check "no $what as p250.htm is opened, --jobs 8: every page is converted" \
        err_is "quenvar-convert: 300 pages converted, 0 unchanged, 0 failed, in T s"$'\n'
    check "no $what as p250.htm is opened, --jobs 8: p250.htm too" \
        bytes_are many/f25/p250.htm 'caf&eacute; 250\n'
    check "no $what as p250.htm is opened, --jobs 8: nothing is left behind" leftovers "$folder"
    cd "$work" || return
}
retried_alone descriptor QUENVAR_NO_DESCRIPTOR_ON_OPENING=p250.htm
retried_alone memory QUENVAR_NO_MEMORY_ON_OPENING=p250.htm

# A folder and a page shown a second time in the site by bind mounts, made in a mount namespace of
# the test's own (as root, or as the root of a user namespace of its own): --check lists each
# page once, and converting changes each once, without a failure.
bind_mounted() {
    local folder=$work/bind-mounted
    make_site "$folder"
    mkdir "$folder/site/mirror"
    : >"$folder/site/about/again.htm"
    cd "$folder" || return
    local namespace=(unshare -m)
    [ "$(id -u)" -eq 0 ] || namespace=(unshare -Urm)
    if ! "${namespace[@]}" true 2>/dev/null; then
        echo "bind mounts: skipped, no mount namespace may be made here"
        cd "$work" || return
        return
    fi
    # shellcheck disable=SC2016
    "${namespace[@]}" sh -c 'mount --bind site/about site/mirror &&
        mount --bind site/index.htm site/about/again.htm &&
        "$0" --to-references --check site >"$1/out-check" 2>/dev/null
        echo $? >"$1/status-check"
        "$0" --to-references site >"$1/out" 2>"$1/err"' "$command" "$work"
    status=$?
    check "bind mounts: --check lists each page once, by the name it has of its own" \
        diff "$work/out-check" - <<<"$(listed "about UPPER.HTM" "about team bio.xhtml" \
        "about été.html" "index.htm" "locked page.htm" "readonly.htm")"
    check "bind mounts: the run fails only the read-only page" \
        err_is "$(readonly_failure)"$'\n'"quenvar-convert: 5 pages converted, 1 unchanged, 1 failed, in T s"$'\n'
    for page in index.htm about/été.html about/team/bio.xhtml about/UPPER.HTM; do
        check "bind mounts: $page is converted once" \
            bytes_are "site/$page" "$(converted_bytes "$page")"
    done
    chmod -R u+w "$folder"
    cd "$work" || return
}
bind_mounted

# stopped_while_walking [TERMINAL]: Ctrl+C comes as the walk opens one of many folders that hold
# no page; with TERMINAL, on a terminal, while the pages are counted for the progress bar. The
# walk stops there: no folder after it is opened, the page in the last one is not converted, and
# the command ends by the signal.
stopped_while_walking() {
    local folder=$work/stopped-walking${1:+-on-terminal} number
    mkdir -p "$folder/site"
    for number in $(seq 10 59); do mkdir "$folder/site/f$number"; done
    printf 'caf\xc3\xa9\n' >"$folder/site/f59/page.htm"
    cd "$folder" || return
    local run=(env LD_PRELOAD="$shim" ASAN_OPTIONS=verify_asan_link_order=0
               QUENVAR_SIGNAL_ON_OPENING=f20 QUENVAR_SIGNAL=INT QUENVAR_OPENINGS="$folder/openings"
               "$command" --to-references site)
    if [ -n "${1:-}" ]; then
        SHELL=/bin/sh script -qefc "${run[*]@Q}" /dev/null >"$work/out" 2>"$work/err"
    else
        "${run[@]}" >"$work/out" 2>"$work/err"
    fi
    status=$?
    local about="Ctrl+C as the walk opens a folder${1:+, on a terminal}"
    check "$about: the command ends by it" status_is 130
    check "$about: the walk opens no folder after it" \
        bash -c '! grep -qE "^f(2[1-9]|[3-5][0-9])$" "$0"' "$folder/openings"
    check "$about: the page in the last folder is not converted" \
        bytes_are site/f59/page.htm 'caf\xc3\xa9\n'
    cd "$work" || return
}
stopped_while_walking
stopped_while_walking on-terminal

# A page with a second name is rewritten where it stands. Killed (SIGKILL) once its new content
# is partly written, the command leaves the page's old content and its record beside it; the next
# run puts the old content back and converts it as if nothing had happened. Where the page was
# edited after the kill, the next run refuses it, naming the copy of its old content, and
# --restore puts that back exactly, keeping the edit beside it; "inside" edits one byte among
# those of the write the kill cut, which may be left new or old. With "member", run as root, the
# page is root's in a folder of root's that the group nogroup may write, and the command runs as
# nobody, a member of that group: the copy and the record take that group and the page's
# permissions, so that the page's owner may read them.
killed_while_rewriting_in_place() {
    local edited=$1 member=$2 folder=$work/killed-$1-$2 copy kept
    local old='<p>Un \xe9t\xe9 \xe0 No\xebl.</p>\n' new='<p>Un &eacute;t&eacute; &agrave; No&euml;l.</p>\n'
    local about="killed while a page with two names is rewritten${member:+ by a member of its group}"
    case $edited in
    edited) about+=", then edited" ;;
    inside) about+=", then edited inside the write under way" ;;
    esac
    local convert=("$command") preload=$shim
    if [ -n "$member" ]; then
        folder=$(unprivileged_folder) || return
        convert=(as_unprivileged_user "$(copy_for_unprivileged_user "$folder" "$command")")
        preload=$(copy_for_unprivileged_user "$folder" "$shim")
    fi
    mkdir -p "$folder/site"
    # A page longer than one write, so that the kill comes with it part written.
    local page=$old
    for _ in $(seq 15); do page=$page$page; done
    printf %b "$page" >"$folder/old.htm"
    cp "$folder/old.htm" "$folder/site/page.htm"
    ln "$folder/site/page.htm" "$folder/site/other.htm"
    if [ -n "$member" ]; then
        chown -R root:nogroup "$folder/site" && chmod 2775 "$folder/site" &&
            chmod 664 "$folder/site/page.htm"
    fi
    cd "$folder" || return
    convert_in_place() { "${convert[@]}" "$@" >"$work/out" 2>"$work/err"; status=$?; }
    LD_PRELOAD=$preload ASAN_OPTIONS=verify_asan_link_order=0 QUENVAR_SIGNAL=KILL \
        QUENVAR_SIGNAL_AFTER_WRITING_INTO=page.htm convert_in_place --to-references site/page.htm
    check "$about: the command is killed" status_is 137
    check "$about: the page is left part written" bash -c '! cmp -s "$0" "$1"' site/page.htm old.htm
    copy=$(find site -name '.quenvar-old-*')
    check "$about: the old content is kept beside it" bytes_are "$copy" "$page"
    check "$about: and recorded" bash -c 'ls site/.quenvar-rewrite-* >/dev/null'
    if [ -n "$member" ]; then
        check "$about: for the page's group, with its permissions" \
            [ "$(stat -c %G:%a "$copy" site/.quenvar-rewrite-*)" = $'nogroup:664\nnogroup:664' ]
    fi
    if [ -n "$edited" ]; then
        if [ "$edited" = inside ]; then
            local from to
            from=$(grep -a -m1 '^done ' site/.quenvar-rewrite-* | cut -d' ' -f2)
            to=$(grep -a -m1 '^to ' site/.quenvar-rewrite-* | cut -d' ' -f2)
            check "$about: a write is under way" [ $((10#$from)) -lt $((10#$to)) ]
            printf '\x01' | dd of=site/other.htm bs=1 seek=$(((10#$from + 10#$to) / 2)) \
                conv=notrunc status=none
        else
            printf '<p>edited</p>\n' >site/other.htm
        fi
        cp site/page.htm edited.htm
        convert_in_place --to-references site/page.htm
        check "$about: the next run fails" status_is 2
        check "$about: and names the old content" grep -qF "error while reading site/page.htm: \
The file was left part-written by an earlier conversion and changed since; its old content is \
in $folder/$copy." "$work/err"
        check "$about: the edit stays" cmp site/page.htm edited.htm
        convert_in_place --restore site/page.htm
        check "$about: --restore puts the old content back" status_is 0
        check "$about: exactly" bytes_are site/other.htm "$page"
        kept=$(find site -name '.quenvar-changed-*')
        check "$about: and keeps the edit beside it" cmp "$kept" edited.htm
        check "$about: and says where" out_is "quenvar-convert: put back the old content of \
site/page.htm; what it held is kept in $folder/$kept"
        rm "$kept"
        convert_in_place --restore site/page.htm
        check "$about: a second --restore finds nothing to put back" status_is 2
    else
        convert_in_place --to-references site/page.htm
        check "$about: the next run converts it" status_is 0
        local converted=$new
        for _ in $(seq 15); do converted=$converted$converted; done
        check "$about: whole, through both names" bytes_are site/other.htm "$converted"
    fi
    check "$about: nothing is left behind" leftovers "$folder"
    cd "$work" || return
    [ -z "$member" ] || rm -rf "$folder"
}
for edited in '' edited inside; do
    killed_while_rewriting_in_place "$edited" ''
    if [ "$(id -u)" -eq 0 ]; then killed_while_rewriting_in_place "$edited" member; fi
done

# Ctrl+C twice while a page is rewritten where it stands (it has a second name, or its folder
# allows no new file): the first lets the page end whole, converted, and the second, taken while
# it is being finished, has the command say so. The shim sends the second once the command has
# taken the first, from inside the page's first write, and lets the write go on once the command
# has written to its standard error. A folder refuses root nothing, so only others run that case.
second_ctrl_c_while_finishing() {
    local how=$1 folder=$work/second-ctrl-c-${1// /-}
    local about="Ctrl+C twice as a page is rewritten where it stands ($how)"
    local old='<p>Un \xe9t\xe9 \xe0 No\xebl.</p>\n' new='<p>Un &eacute;t&eacute; &agrave; No&euml;l.</p>\n'
    # A page longer than one write, so that the signals come with it part written.
    for _ in $(seq 15); do old=$old$old new=$new$new; done
    mkdir -p "$folder/site"
    printf %b "$old" >"$folder/site/page.htm"
    case $how in
        "it has a second name") ln "$folder/site/page.htm" "$folder/site/other.htm" ;;
        "its folder allows no new file") chmod 0555 "$folder/site" ;;
    esac
    cd "$folder" || return
    env LD_PRELOAD="$shim" ASAN_OPTIONS=verify_asan_link_order=0 QUENVAR_SIGNAL=INT \
        QUENVAR_SIGNAL_AFTER_WRITING_INTO=page.htm QUENVAR_SIGNAL_AGAIN=1 \
        "$command" --to-references site/page.htm >"$work/out" 2>"$work/err"
    status=$?
    check "$about: the command ends by it" status_is 130
    check "$about: the second says the page is being finished" grep -qxF "quenvar-convert: a page \
is being rewritten where it stands; the command ends as soon as it is whole." "$work/err"
    check "$about: the page is whole and converted" bytes_are site/page.htm "$new"
    check "$about: nothing is left beside it" leftovers "$folder"
    # Where its folder takes no copy of the old content, the user's state folder takes it.
    check "$about: nor in the user's state folder" \
        [ -z "$(find "$HOME/.local/state" -type f 2>/dev/null)" ]
    chmod u+w "$folder/site"
    cd "$work" || return
}
second_ctrl_c_while_finishing "it has a second name"
if [ "$(id -u)" -ne 0 ]; then second_ctrl_c_while_finishing "its folder allows no new file"; fi

# The filter where its system fails it or a signal comes: nothing is written on the standard
# output, and the command ends as it should.
filter_faults() {
    local folder=$work/filter-faults
    mkdir -p "$folder/scratch"
    cd "$folder" || return
    # shellcheck disable=SC2046
    printf 'caf\xc3\xa9 %.0s' $(seq 20000) >page.html
    (ulimit -f 64 && "$command" --to-references - <page.html >"$work/out" 2>"$work/err")
    status=$?
    check "filter, a page larger than a file may be: exit 2" status_is 2
    check "filter, a page larger than a file may be: nothing written" out_is ""
    check "filter, a page larger than a file may be: the failure" err_is \
        "quenvar-convert: error while reading -: The page would be larger than a file may be here."$'\n'
    "$command" --to-references - <page.html >/dev/full 2>"$work/err"
    status=$?
    check "filter, an output that takes nothing: exit 2" status_is 2
    check "filter, an output that takes nothing: it says so" \
        err_is "quenvar-convert: the output cannot be written; stopped."$'\n'
    # Input that never comes, held open by a writer that writes nothing: a signal as it waits
    # (sent as its scratch file is made, just before) ends it at once.
    mkfifo input
    exec 3<>input
    env LD_PRELOAD="$shim" ASAN_OPTIONS=verify_asan_link_order=0 TMPDIR="$folder/scratch" \
        QUENVAR_SIGNAL_ON_OPENING=scratch QUENVAR_SIGNAL=TERM \
        "$command" --to-references - <input >"$work/out" 2>"$work/err"
    status=$?
    exec 3>&-
    check "filter, TERM while it waits for its input: it ends by it" status_is 143
    check "filter, TERM while it waits for its input: nothing written" out_is ""
    # The signal once the whole page is read: held until the page is converted, then it ends the
    # command before anything is written.
    env LD_PRELOAD="$shim" ASAN_OPTIONS=verify_asan_link_order=0 QUENVAR_SIGNAL_AT_END_OF_INPUT=1 \
        QUENVAR_SIGNAL=INT "$command" --to-references - <page.html >"$work/out" 2>"$work/err"
    status=$?
    check "filter, Ctrl+C once the page is read: it ends by it" status_is 130
    check "filter, Ctrl+C once the page is read: nothing written" out_is ""
    check "filter: its scratch files leave nothing behind" \
        [ -z "$(find "$folder/scratch" -mindepth 1)" ]
    cd "$work" || return
}
filter_faults

# Output that nobody reads: a pipe already full, held open by a reader that never reads. A signal
# that comes as the command starts writing there ends it all the same, by that signal, whether it
# is the filter writing a page or a run over a site writing what it did; so it does where the
# output takes all.
stalled_output() {
    local folder=$work/stalled signal status_wanted
    make_site "$folder"
    cd "$folder" || return
    # shellcheck disable=SC2046
    printf 'caf\xc3\xa9 %.0s' $(seq 20000) >page.html
    mkfifo stalled
    for signal in INT TERM; do
        status_wanted=$((128 + $(kill -l "$signal")))
        exec 3<>stalled
        head -c 65536 /dev/zero >&3
        # The safety net of `timeout` only turns a command that never ends into a failure here.
        timeout -s KILL 60 env LD_PRELOAD="$shim" ASAN_OPTIONS=verify_asan_link_order=0 \
            QUENVAR_SIGNAL_ON_WRITING=1 QUENVAR_SIGNAL=$signal \
            "$command" --to-references - <page.html >stalled 2>"$work/err"
        status=$?
        check "filter, $signal as its output stalls: it ends by it" status_is "$status_wanted"
        exec 3>&-
        exec 3<>stalled
        head -c 65536 /dev/zero >&3
        timeout -s KILL 60 env LD_PRELOAD="$shim" ASAN_OPTIONS=verify_asan_link_order=0 \
            QUENVAR_SIGNAL_ON_WRITING=1 QUENVAR_SIGNAL=$signal \
            "$command" --to-references --check --verbose site >stalled 2>"$work/err"
        status=$?
        check "--verbose run, $signal as its output stalls: it ends by it" status_is "$status_wanted"
        exec 3>&-
        env LD_PRELOAD="$shim" ASAN_OPTIONS=verify_asan_link_order=0 QUENVAR_SIGNAL_ON_WRITING=1 \
            QUENVAR_SIGNAL=$signal "$command" --to-references - <page.html >"$work/out" 2>"$work/err"
        status=$?
        check "filter, $signal as it writes to a file: it ends by it" status_is "$status_wanted"
    done
    check "stalled output: the pages are as they were" \
        bytes_are site/about/UPPER.HTM 'CH\xc3\x82TEAU ch\xc3\xa2teau\n'
    chmod -R u+w "$folder"
    cd "$work" || return
}
stalled_output

# The filter's output on a disk that fills part-way (a small file system of its own, which only
# root may mount): what it wrote is cut back, so the file holds what it held before, never half a
# page.
full_output_disk() {
    local folder=$work/full-output
    [ "$(id -u)" -eq 0 ] || return 0
    mkdir -p "$folder/small"
    mount -t tmpfs -o size=64k tmpfs "$folder/small" || return 0
    # shellcheck disable=SC2046
    printf 'caf\xc3\xa9 %.0s' $(seq 20000) >"$folder/page.html"
    "$command" --to-references - <"$folder/page.html" >"$folder/small/new" 2>"$work/err"
    status=$?
    check "filter on a disk that fills: exit 2" status_is 2
    check "filter on a disk that fills: it says so" \
        err_is "quenvar-convert: the output cannot be written; stopped."$'\n'
    check "filter on a disk that fills: the new file is left empty" [ ! -s "$folder/small/new" ]
    printf 'kept\n' >"$folder/small/log"
    "$command" --to-references - <"$folder/page.html" >>"$folder/small/log" 2>"$work/err"
    status=$?
    check "filter appending on a disk that fills: exit 2" status_is 2
    check "filter appending on a disk that fills: the file holds what it held" \
        bytes_are "$folder/small/log" 'kept\n'
    umount "$folder/small"
}
full_output_disk

# TMPDIR that cannot hold the filter's scratch files: missing, a file, or a folder the user may not
# write (root may write any): the sentence names it.
unusable_tmpdir() {
    local folder=$work/tmpdir kind tmpdir
    mkdir -p "$folder/locked"
    printf 'not a folder\n' >"$folder/file"
    chmod 0555 "$folder/locked"
    for kind in missing file locked; do
        tmpdir=$folder/$kind
        [ "$kind" = locked ] && [ "$(id -u)" -eq 0 ] && continue
        TMPDIR=$tmpdir "$command" --to-references - <<<'caf\xc3\xa9' >"$work/out" 2>"$work/err"
        status=$?
        check "TMPDIR $kind: exit 2" status_is 2
        check "TMPDIR $kind: the sentence names it" err_is "quenvar-convert: error while reading -: \
No temporary file can be made in $tmpdir, the folder for them (TMPDIR): it does not exist, is not \
a folder, or may not be written."$'\n'
    done
    chmod -R u+w "$folder"
}
unusable_tmpdir

# Names that hold a new line or a terminal's escape: --null lists each whole, ended by a NUL; on a
# terminal (a pseudo-terminal of script's), each is one line, its controls escaped.
names_that_steer() {
    local folder=$work/steering
    mkdir -p "$folder/site"
    printf 'caf\xc3\xa9\n' >"$folder/site/$(printf 'a\nb.html')"
    printf 'caf\xc3\xa9\n' >"$folder/site/$(printf 'e\033[31mred.html')"
    cd "$folder" || return
    run_convert --to-references --check --null site
    check "--null: exit 1" status_is 1
    check "--null: each name whole, ended by a NUL" \
        cmp -s "$work/out" <(printf 'site/a\nb.html\0site/e\033[31mred.html\0')
    SHELL=/bin/sh script -qec "${command@Q} --to-references --check site" /dev/null >"$work/out"
    check "on a terminal: one line a name, its controls escaped" \
        diff <(tr -d '\r' <"$work/out" | head -n 2) - <<<$'site/a\\nb.html\nsite/e\\033[31mred.html'
    cd "$work" || return
}
names_that_steer

checks_end "quenvar-convert e2e"
