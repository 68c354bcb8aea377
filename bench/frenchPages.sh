#!/usr/bin/env bash
# frenchPages.sh FOLDER: writes the benchmarks' two French pages (frenchDocumentation.sh), of
# 10 MB and of 64 MiB, into FOLDER, and prints their paths, one a line.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
folder=${1:?usage: frenchPages.sh FOLDER}

for size in 10000000 $((64 << 20)); do
    "$here/frenchDocumentation.sh" "$folder/$size.html" "$size"
    echo "$folder/$size.html"
done
