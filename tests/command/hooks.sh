#!/usr/bin/env bash
# hooks.sh QUENVAR_CONVERT README PRE_COMMIT_HOOKS: the git hook that README shows, and the hooks
# of the pre-commit framework in PRE_COMMIT_HOOKS, tried with `pre-commit try-repo`, in real
# repositories, with the real command on the PATH: a staged page that holds letters stops the
# commit even when its working copy is converted, a clean page passes, a page named -d.html is a
# page like any other, and page names count in capitals or not. Each repository's output is kept
# in the test's log.
set -uo pipefail
source "$(dirname "$0")/../endToEndChecks.sh"
source "$(dirname "$0")/../commandChecks.sh"

command=$(realpath "${1:?usage: hooks.sh QUENVAR_CONVERT README PRE_COMMIT_HOOKS}")
readme=$(realpath "${2:?usage: hooks.sh QUENVAR_CONVERT README PRE_COMMIT_HOOKS}")
hooks=$(realpath "${3:?usage: hooks.sh QUENVAR_CONVERT README PRE_COMMIT_HOOKS}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A home of the test's own, for git and the framework; the command under its own name.
export HOME=$work/home PRE_COMMIT_HOME=$work/pre-commit GIT_CONFIG_NOSYSTEM=1 \
    GIT_AUTHOR_NAME=Test GIT_AUTHOR_EMAIL=test@localhost GIT_COMMITTER_NAME=Test \
    GIT_COMMITTER_EMAIL=test@localhost PATH=$work/bin:$PATH
mkdir -p "$HOME" "$work/bin"
ln -s "$command" "$work/bin/quenvar-convert"

letters='caf\xc3\xa8 \xc3\xa0 la cr\xc3\xa8me\n'
references='caf&egrave; &agrave; la cr&egrave;me\n'
# An XHTML page may hold the named references only with a DOCTYPE that gives them.
doctype='<!DOCTYPE html PUBLIC "-//W3C//DTD XHTML 1.0 Strict//EN" "xhtml1-strict.dtd">\n'

# repository NAME [HOOK]: a new repository with one commit, HOOK as its pre-commit hook.
repository() {
    local repo=$work/$1
    git init -q "$repo"
    [ -n "${2:-}" ] && install -m 0755 "$2" "$repo/.git/hooks/pre-commit"
    printf 'start\n' >"$repo/README"
    git -C "$repo" add README
    git -C "$repo" commit -q --no-verify -m start
    cd "$repo" || exit
}

stage() {  # stage PAGE BYTES: PAGE holds BYTES (printf %b), staged
    printf '%b' "$2" >"./$1"
    git add -- "./$1"
}

commits() { git rev-list --count HEAD; }

# run_hook WHAT COMMAND...: runs the hook's trial COMMAND, its output in $work/out and in the log.
run_hook() {
    local what=$1
    shift
    "$@" >"$work/out" 2>&1
    status=$?
    echo "--- $what: exit $status"
    cat "$work/out"
}

# The plain hook, as README shows it.
hook=$work/readmeHook
awk '/^```/ { if (inside && block ~ /\.git\/hooks\/pre-commit/) printf "%s", block
              inside = !inside && /^```sh/; block = ""; next }
     inside { block = block $0 "\n" }' "$readme" >"$hook"
check "README shows the git hook" grep -q 'quenvar-convert' "$hook"

repository plain "$hook"
stage page.html "$letters"
printf '%b' "$references" >page.html
run_hook "plain hook, a staged page with letters, its working copy converted" git commit -q -m page
check "plain hook: a staged page with letters stops the commit, its working copy converted" \
    bash -c "[ $status -ne 0 ] && [ $(commits) -eq 1 ]"
check "plain hook: ... and names it" grep -qx 'page.html' "$work/out"
git add page.html
run_hook "plain hook, the page converted and staged" git commit -q -m page
check "plain hook: a clean page passes" bash -c "[ $status -eq 0 ] && [ $(commits) -eq 2 ]"
stage -d.html "$letters"
run_hook "plain hook, a staged -d.html with letters" git commit -q -m dash
check "plain hook: a staged -d.html with letters stops the commit" \
    bash -c "[ $status -ne 0 ] && [ $(commits) -eq 2 ]"
check "plain hook: ... and names it, with no usage error" \
    bash -c "grep -qx -- '-d.html' '$work/out' && ! grep -q Usage '$work/out'"
stage -d.html "$references"
run_hook "plain hook, a staged -d.html converted" git commit -q -m dash
check "plain hook: a clean -d.html passes" bash -c "[ $status -eq 0 ] && [ $(commits) -eq 3 ]"
stage B.HTML "$letters"
stage c.xhtml "$doctype$letters"
stage d.shtml "$references"
run_hook "plain hook, B.HTML and c.xhtml with letters" git commit -q -m capitals
check "plain hook: names in capitals, and .xhtml, are pages" \
    bash -c "[ $status -ne 0 ] && grep -qx B.HTML '$work/out' && grep -qx c.xhtml '$work/out'"

# The pre-commit framework's hooks, from a repository that holds them, tried offline.
repository hooks
cp "$hooks" .pre-commit-hooks.yaml
git add .pre-commit-hooks.yaml
git commit -q -m hooks
repository framework
stage page.html "$letters"
printf '%b' "$references" >page.html
run_hook "quenvar-check, a staged page with letters, its working copy converted" \
    pre-commit try-repo "$work/hooks" quenvar-check
check "quenvar-check: a staged page with letters fails, its working copy converted" status_is 1
check "quenvar-check: ... and names it" grep -qx 'page.html' "$work/out"
check "quenvar-check: the working copy is kept" bytes_are page.html "$references"
git add page.html
run_hook "quenvar-check, the page converted and staged" \
    pre-commit try-repo "$work/hooks" quenvar-check
check "quenvar-check: a clean page passes" status_is 0
stage -d.html "$letters"
stage B.HTML "$letters"
stage c.xhtml "$doctype$letters"
stage notes.txt "$letters"
run_hook "quenvar-check, -d.html, B.HTML, c.xhtml with letters" \
    pre-commit try-repo "$work/hooks" quenvar-check
check "quenvar-check: -d.html, B.HTML, c.xhtml fail, and are named" bash -c "[ $status -eq 1 ] &&
    grep -qx -- '-d.html' '$work/out' && grep -qx B.HTML '$work/out' &&
    grep -qx c.xhtml '$work/out' && ! grep -q 'notes.txt' '$work/out'"
run_hook "quenvar-convert, the same pages" pre-commit try-repo "$work/hooks" quenvar-convert
check "quenvar-convert: the commit stops, the pages converted" bash -c "[ $status -eq 1 ] &&
    grep -q 'files were modified by this hook' '$work/out'"
for page in -d.html B.HTML; do
    check "quenvar-convert: $page is converted" bytes_are "./$page" "$references"
done
check "quenvar-convert: c.xhtml is converted" bytes_are ./c.xhtml "$doctype$references"
check "quenvar-convert: a file that is no page is left alone" bytes_are notes.txt "$letters"
git add -- -d.html B.HTML c.xhtml
run_hook "quenvar-check, once they are staged" pre-commit try-repo "$work/hooks" quenvar-check
check "quenvar-check: the pages converted and staged pass" status_is 0

checks_end "hooks"
