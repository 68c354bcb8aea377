#!/usr/bin/env bash
# webPage.sh [BUILD]: a French page of 10 MB and one of 64 MB (frenchDocumentation.sh) converted
# in the system's headless Chromium by the page's core and by the native conversion of the build
# in BUILD (build when not given), in one run; then a 1 GiB page written back by the page, with
# the tab's peak memory. Build the page first (scripts/web --build) and install the browser tests'
# packages (tests/web/inChromium.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

pages=()
for size in 10000000 $((64 << 20)); do
    "$here/frenchDocumentation.sh" "$work/$size.html" "$size"
    pages+=("$work/$size.html")
done
node "$here/webPageChromium.mjs" "$build/bench/quenvar_bench_page_core" "${pages[@]}"
