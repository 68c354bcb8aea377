#!/usr/bin/env bash
# run.sh QUENVAR_CONVERT QUENVAR_WASM: the web page's WebAssembly core (scripts/web-build makes
# it) against the native command, on the fuzzers' corpus and on the benchmarks' French site and
# page; then a page of 1 GiB through the core, in bounded memory.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
command=$1 wasm=$2
[ -f "$wasm" ] || { echo "$wasm is missing: scripts/web-build makes it" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One set of the site's pages, and a page of a few pieces.
"$here/../../bench/frenchSite.sh" "$work/site" 500 >/dev/null
"$here/../../bench/frenchDocumentation.sh" "$work/documentation.html" $((2 << 20))

status=0
node "$here/coreIdentity.mjs" "$command" "$wasm" "$here/../fuzz/corpus" "$work/site" \
    "$work/documentation.html" || status=1
node "$here/coreMemory.mjs" "$wasm" "$work/documentation.html" "$work" || status=1
exit "$status"
