# shellcheck shell=bash
# Shared by the tests that run as the user nobody, as root, since permissions mean nothing to root.
# The checkout may lie where nobody may not go (a clone in /root, or in a folder made by mktemp),
# so what such a test runs is copied into a folder made for that user and run from there.

# unprivileged_failure REASON: the one line that says why the test cannot run as nobody, and what
# to do about it; always false.
unprivileged_failure() {
    echo "$(basename "$0"): cannot run the test as the user nobody: $1" >&2
    return 1
}

as_unprivileged_user() {  # as_unprivileged_user SETPRIV_ARGUMENTS...: as nobody, in nogroup alone
    setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"
}

# unprivileged_folder: makes a folder in the temporary folder that belongs to nobody and prints its
# path; fails with one line where there is no such user, or where that user cannot reach it.
unprivileged_folder() {
    if ! getent passwd nobody >/dev/null || ! getent group nogroup >/dev/null; then
        unprivileged_failure "this system has no user nobody or no group nogroup; add them"
        return
    fi
    local folder
    folder=$(mktemp -d) || return
    chown nobody:nogroup "$folder"
    if ! as_unprivileged_user test -x "$folder"; then
        rm -rf "$folder"
        unprivileged_failure "that user may not enter the temporary folder ${TMPDIR:-/tmp}; set TMPDIR to one that everyone may enter, such as /tmp"
        return
    fi
    echo "$folder"
}

# copy_for_unprivileged_user FOLDER FILE: copies FILE (or a whole folder) into FOLDER, made by
# unprivileged_folder, gives the copy to nobody, and prints its path.
copy_for_unprivileged_user() {
    local copy
    copy=$1/$(basename "$2")
    cp -R "$2" "$copy" && chown -R nobody:nogroup "$copy" && echo "$copy"
}
