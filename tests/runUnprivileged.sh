#!/usr/bin/env bash
# runUnprivileged.sh PROGRAM [ARGUMENTS...]: runs a test program as the user nobody when started as
# root, and as it is otherwise. As root, PROGRAM and each argument that names a file are copied
# into a folder made for nobody (see unprivilegedUser.sh), and the copies' paths take their places;
# a file of the tests' own folder comes with the whole folder, in its place, as a script there
# sources others beside it. The program runs in that folder, with a fresh environment.
set -euo pipefail
[ "$(id -u)" -eq 0 ] || exec "$@"
tests=$(cd "$(dirname "$0")" && pwd -P)
source "$tests/unprivilegedUser.sh"

folder=$(unprivileged_folder)
trap 'rm -rf "$folder"' EXIT
testsCopy=$folder/$(basename "$tests")
copied=()
for argument in "$@"; do
    if ! path=$(realpath -e -- "$argument" 2>/dev/null) || [ ! -f "$path" ]; then
        copied+=("$argument")
    elif [[ $path == "$tests"/* ]]; then
        [ -d "$testsCopy" ] || copy_for_unprivileged_user "$folder" "$tests" >/dev/null
        copied+=("$testsCopy/${path#"$tests"/}")
    else
        copied+=("$(copy_for_unprivileged_user "$folder" "$path")")
    fi
done
cd "$folder"
status=0
as_unprivileged_user --reset-env -- "${copied[@]}" || status=$?
exit "$status"
