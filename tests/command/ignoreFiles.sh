# shellcheck shell=bash
# The checks of quenvar-convert in git work trees, on Linux, sourced by run.sh after
# commandChecks.sh: what git ignores is left out, as `git status` leaves it out, whoever owns the
# repository, and no program of the repository's is run.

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
    # Owned by another user: root's run over a user's site follows the site's rules.
    if [ "$(id -u)" -eq 0 ]; then
        make_repository "$folder/other"
        kept=$(pages_git_keeps "$folder/other/repo")
        chown -R nobody:nogroup "$folder/other/repo"
        cd "$folder/other/repo" || return
        run_convert --to-references --check .
        check "a repository owned by another user: its rules are followed" \
            diff <(sed 's|^\./||' "$work/out" | sort) - <<<"$kept"
    fi
    cd "$work" || return
}
