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

pages=()
for size in 10000000 $((64 << 20)); do
    "$here/frenchDocumentation.sh" "$work/$size.html" "$size"
    cp "$work/$size.html" "$work/$size-references.html"
    "$build/quenvar-convert" --to-references --characters all --quiet "$work/$size-references.html"
    pages+=("references=$work/$size.html" "letters=$work/$size-references.html")
done
node "$here/webCoreBench.mjs" "$here/../web/quenvar.wasm" "$build/bench/quenvar_bench_page_core" \
    "${pages[@]}"
node "$here/../tests/web/coreMemory.mjs" "$here/../web/quenvar.wasm" "$work/10000000.html" "$work"
