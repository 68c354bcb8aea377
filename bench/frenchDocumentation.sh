#!/usr/bin/env bash
# frenchDocumentation.sh OUTPUT [SIZE]: writes an HTML page in UTF-8 of about SIZE bytes (64 MiB
# when not given) made of real French documentation: the sources of Debian's French manual
# pages, as many times over as it takes. Installs them when they are missing.
set -euo pipefail
source "$(dirname "$0")/../scripts/common.sh"
install_missing manpages-fr manpages-fr-dev

output=${1:?usage: frenchDocumentation.sh OUTPUT [SIZE]}
size=${2:-$((64 << 20))}

every_page() {  # the sources of every French manual page, escaped for HTML, again and again
    local pages
    mapfile -t pages < <(find /usr/share/man/fr -name '*.gz' | sort)
    # Ends when the reader stops reading: the pipe then fails.
    while zcat "${pages[@]}" | sed -e 's/&/\&amp;/g; s/</\&lt;/g; s/>/\&gt;/g'; do :; done
}

{
    printf '<!DOCTYPE html>\n<html lang="fr">\n<head>\n<meta charset="utf-8">\n'
    printf '<title>Pages de manuel</title>\n</head>\n<body>\n<pre>\n'
    # Whole lines only, so that no character is cut in two.
    every_page 2>/dev/null | head -c "$size" | sed '$d' || true
    printf '</pre>\n</body>\n</html>\n'
} >"$output"
