#!/usr/bin/env bash
# webCore.sh [BUILD]: a French page of 10 MB and one of 64 MB (frenchDocumentation.sh), and the
# same pages with every character as a reference, converted through the web page's WebAssembly
# core (web/quenvar.wasm, from scripts/web-build) and through the native conversion of the build
# in BUILD (build when not given), in one run; then the peak memory of a 1 GiB page through the
# core.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

made=$("$here/frenchPages.sh" "$work")
pages=()
for page in $made; do
    cp "$page" "${page%.html}-references.html"
    "$build/quenvar-convert" --to-references --characters all --quiet "${page%.html}-references.html"
    pages+=("references=$page" "letters=${page%.html}-references.html")
done
node "$here/webCoreBench.mjs" "$here/../web/quenvar.wasm" "$build/bench/quenvar_bench_page_core" \
    "${pages[@]}"
node "$here/../tests/web/coreMemory.mjs" "$here/../web/quenvar.wasm" "$work/10000000.html" "$work"
