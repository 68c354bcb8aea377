# shellcheck shell=bash
# Shared by the end-to-end scripts: every check is counted, and the script ends with the count.

passed=0
failed=0

check() {  # check DESCRIPTION COMMAND...: runs the command, counts it, and names it when it fails
    local description=$1
    shift
    if "$@"; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "FAILED: $description" >&2
    fi
}

bytes_are() {  # bytes_are FILE BYTES: true when FILE holds exactly BYTES, written as printf %b
    cmp -s "$1" <(printf '%b' "$2") || { echo "  $1 holds: $(od -c "$1")" >&2; return 1; }
}

checks_end() {  # checks_end NAME: prints how many checks passed and failed; false when any failed
    echo "$1: $passed passed, $failed failed"
    [ "$failed" -eq 0 ]
}
