# shellcheck shell=bash
# The checks of quenvar-convert in git work trees, on Linux, sourced by run.sh after
# commandChecks.sh: what git ignores is left out, as `git status` leaves it out, in work trees the
# user owns or trusts (safe.directory); no program of the repository's is run, and no file of
# git's that another program could make hold or steer the run is read.

# A work tree in FOLDER/repo with a rule of every kind, in whose pages letters wait to be
# converted: a nested .gitignore, negated patterns, .git/info/exclude, the user's own excludes
# (in $HOME), and files that git tracks though a rule matches them.
make_repository() {
    local repo=$1/repo page
    mkdir -p "$repo" "$HOME/.config/git"
    git -C "$repo" init -q
    printf 'vendor/\n*.gen.html\n!keep.gen.html\nDrafts/\n' >"$repo/.gitignore"
    mkdir -p "$repo/handbook/fr" "$repo/vendor/lib" "$repo/build" "$repo/handbook/Drafts"
    printf '*.htm\n!index.htm\n' >"$repo/handbook/.gitignore"
    printf 'build/\n' >>"$repo/.git/info/exclude"
    printf '*.bak.html\n' >"$HOME/.config/git/ignore"
    for page in index.html handbook/index.htm handbook/old.htm handbook/fr/ch01.html \
        handbook/Drafts/d.html vendor/lib/x.html vendor/tracked.html x.gen.html keep.gen.html \
        tracked.gen.html build/b.html page.bak.html; do
        printf 'caf\xc3\xa9\n' >"$repo/$page"
    done
    git -C "$repo" add -f vendor/tracked.html tracked.gen.html
}

# The pages of the work tree that git does not ignore, by git's own account, one a line, sorted.
pages_git_keeps() {
    git -C "$1" ls-files --cached --others --exclude-standard |
        grep -iE '\.(htm|html|xhtml|shtml)$' | grep -vE '(^|/)\.' | sort
}

# Run with HOME a folder of the test's own, where git and the command find the user's excludes.
ignore_files() {
    local folder=$work/git kept
    mkdir -p "$folder"
    make_repository "$folder"
    cd "$folder/repo" || return
    kept=$(pages_git_keeps .)
    # Git runs this program to list a work tree; a reader of the rules must not.
    git config core.fsmonitor "touch $folder/ran"
    run_convert --to-references --check .
    check "in a work tree, --check lists the pages git does not ignore, as git does" \
        diff <(sed 's|^\./||' "$work/out" | sort) - <<<"$kept"
    check "... the tracked pages among them, though a rule matches them" \
        grep -qx './vendor/tracked.html' "$work/out"
    check "... and no program of the repository's was run" [ ! -e "$folder/ran" ]
    run_convert --to-references --check --no-ignore .
    check "--no-ignore walks everything" [ "$(wc -l <"$work/out")" -eq 12 ]
    run_convert --to-references --check vendor build/b.html handbook/Drafts
    check "a folder or a file that git ignores is taken when named" out_is "$(printf '%s\n' \
        vendor/lib/x.html vendor/tracked.html build/b.html handbook/Drafts/d.html)"
    run_convert --to-references --check handbook
    check "a folder named within the work tree follows its rules" \
        out_is "$(printf '%s\n' handbook/fr/ch01.html handbook/index.htm)"
    run_convert --to-references --quiet .
    check "converting in a work tree: exit 0" status_is 0
    check "converting in a work tree: the pages git ignores are left as they were" \
        bytes_are vendor/lib/x.html 'caf\xc3\xa9\n'
    check "converting in a work tree: the others are converted" bytes_are index.html 'caf&eacute;\n'
    # Owned by another user, the work tree's rules are followed only where the user running the
    # command trusts it, as git does: root's run fails there, and says what serves.
    if [ "$(id -u)" -eq 0 ]; then
        make_repository "$folder/other"
        kept=$(pages_git_keeps "$folder/other/repo")
        chown -R nobody:nogroup "$folder/other/repo"
        cd "$folder/other/repo" || return
        run_convert --to-references --check .
        check "a repository owned by another user: exit 2" status_is 2
        check "... nothing listed" [ ! -s "$work/out" ]
        check "... the folder fails with a sentence that says why and what serves" \
            grep -qF "error while reading .: It lies in the git work tree $folder/other/repo, which \
belongs to another user, so its ignore rules are not followed: run again with --no-ignore, or, if \
you trust that user, mark the work tree as safe with: git config --global --add safe.directory \
'$folder/other/repo'" "$work/err"
        run_convert --to-references --check --no-ignore .
        check "... with --no-ignore, every page is listed" [ "$(wc -l <"$work/out")" -eq 12 ]
        git config --global --add safe.directory "$folder/other/repo"
        run_convert --to-references --check .
        check "a repository owned by another user that safe.directory names: its rules are followed" \
            diff <(sed 's|^\./||' "$work/out" | sort) - <<<"$kept"
        git config --global --replace-all safe.directory '*'
        run_convert --to-references --check .
        check "... and so where safe.directory is \"*\"" \
            diff <(sed 's|^\./||' "$work/out" | sort) - <<<"$kept"
        git config --global --unset-all safe.directory
    fi
    cd "$work" || return
}

# Another user's .git planted in a shared folder above root's site, its exclude file naming
# root's pages: root's run fails rather than leave the pages as they are.
planted_work_tree() {
    local shared=$work/shared
    [ "$(id -u)" -eq 0 ] || return 0
    mkdir -p "$shared/site"
    chmod 1777 "$shared"
    printf 'caf\xc3\xa9\n' >"$shared/site/a.html"
    git init -q "$shared"
    printf 'site/\n*.html\n' >>"$shared/.git/info/exclude"
    chown -R nobody:nogroup "$shared/.git"
    run_convert --to-references --check "$shared/site"
    check "a .git of another user's above root's site: exit 2" status_is 2
    check "... the site fails, naming the work tree" grep -qF "It lies in the git work tree $shared," \
        "$work/err"
    run_convert --to-references --quiet "$shared/site"
    check "... and nothing is converted" bytes_are "$shared/site/a.html" 'caf\xc3\xa9\n'
    rm -rf "$shared"
}

# A file of git's that is no regular file (a FIFO would hold the run for ever), a link in the work
# tree, too large to read, or an index that is none: the run fails at once, naming the file, and
# reads nothing through it. Root's own file behind a link says nothing of what it holds.
refused_git_files() {
    local folder=$work/gitfiles name plant file kind repo
    mkdir -p "$folder"
    mkfifo "$folder/fifo"
    printf 'a.html\n' >"$folder/secret"
    chmod 0600 "$folder/secret"
    while IFS='|' read -r name plant file kind; do
        repo=$folder/repo
        rm -rf "$repo"
        mkdir -p "$repo/sub"
        git -C "$repo" init -q
        printf 'caf\xc3\xa9\n' >"$repo/a.html"
        printf 'caf\xc3\xa9\n' >"$repo/sub/b.html"
        (cd "$repo" && eval "$plant")
        cd "$repo" || return
        run_convert --to-references --check .
        check "$name: exit 2" status_is 2
        file=$(eval "echo \"$file\"")
        case $kind in
            unsafe) kind="git's file $file is a symbolic link or is not a regular file, so it is not read." ;;
            large) kind="git's file $file is too large to be read." ;;
            corrupt) kind="The git index $file is corrupt." ;;
        esac
        check "$name: the sentence names the file" grep -qF "$kind" "$work/err"
    done <<'CASES'
core.excludesFile a FIFO|git config core.excludesFile "$folder/fifo"|$folder/fifo|unsafe
include.path a FIFO|git config include.path "$folder/fifo"|$folder/fifo|unsafe
a .gitignore that is a FIFO|mkfifo sub/.gitignore|$repo/sub/.gitignore|unsafe
a .gitignore linked to a FIFO|ln -s "$folder/fifo" sub/.gitignore|$repo/sub/.gitignore|unsafe
a .gitignore linked to a file of its own|ln -s "$folder/secret" .gitignore|$repo/.gitignore|unsafe
.git/info/exclude a FIFO|rm .git/info/exclude && mkfifo .git/info/exclude|$repo/.git/info/exclude|unsafe
.git/index a FIFO|mkfifo .git/index|$repo/.git/index|unsafe
a sparse .gitignore of 3 GB|truncate -s 3G .gitignore|$repo/.gitignore|large
a sparse index of 3 GB|truncate -s 3G .git/index|$repo/.git/index|large
a corrupt index|git add a.html && printf 'DIRC\0\0\0\2garbage, not entries' >.git/index|$repo/.git/index|corrupt
CASES
    cd "$work" || return
    rm -rf "$folder"
}
