#!/usr/bin/env bash
# frenchSite.sh OUTPUT [PAGES]: writes a site of PAGES HTML pages (10,000 when not given) under
# the folder OUTPUT, made of the pages of Debian's French HTML documentation as they are, markup
# and all: the Debian reference, the Debian administrator's handbook, the new maintainers' guide
# and the developer's reference. Half the pages keep the XML declaration of their XHTML, the
# other half are read as plain HTML (the declaration taken away, or none to begin with), and a
# third of them are in Windows-1252 (with their declarations saying so), the rest in UTF-8.
# Copies of that set, each in a folder of its own, make up the number. Installs the documentation
# when it is missing.
set -euo pipefail
source "$(dirname "$0")/../scripts/common.sh"
install_missing debian-reference-fr debian-handbook maint-guide-fr developers-reference-fr

output=${1:?usage: frenchSite.sh OUTPUT [PAGES]}
pages=${2:-10000}
[ ! -e "$output" ] || { echo "$output exists already" >&2; exit 1; }
first=$output/pages
mkdir -p "$first"

sources() {  # the French pages of each package, in a stable order
    {
        find /usr/share/debian-reference -name '*.fr.html'
        find /usr/share/doc/debian-handbook/html/fr-FR -name '*.html'
        find /usr/share/doc/maint-guide-fr/html -name '*.fr.html'
        find /usr/share/developers-reference/fr -name '*.html'
    } | sort
}

# What declares UTF-8 declares Windows-1252 instead, and the text follows (characters that
# Windows-1252 lacks become their nearest ASCII).
in_windows_1252() {
    sed -e 's/\(encoding=["'"'"']\)utf-8/\1windows-1252/I' \
        -e 's/\(charset=["'"'"']\?\)utf-8/\1windows-1252/I' |
        iconv -f UTF-8 -t WINDOWS-1252//TRANSLIT 2>/dev/null
}

count=0 declared=0 plain=0
while IFS= read -r source; do
    folder=$first/$(dirname "${source#/usr/share/}")
    mkdir -p "$folder"
    page=$folder/$(basename "$source")
    # A page that has an XML declaration keeps it while the declared ones are not ahead.
    if head -c 5 "$source" | grep -q '^<?xml' && ((declared <= plain)); then
        cat "$source" >"$page.tmp"
        declared=$((declared + 1))
    else
        sed -e '1s/^<?xml[^>]*?>//' "$source" >"$page.tmp"
        plain=$((plain + 1))
    fi
    if ((count % 3 == 2)); then
        in_windows_1252 <"$page.tmp" >"$page" || true
        rm "$page.tmp"
    else
        mv "$page.tmp" "$page"
    fi
    count=$((count + 1))
    ((count < pages)) || break
done < <(sources)

# Copies of the first set until there are enough; the last one is cut to the number.
copy=2
while ((count < pages)); do
    cp -r "$first" "$output/copy-$copy"
    count=$((count + $(find "$first" -type f | wc -l)))
    copy=$((copy + 1))
done
find "$output" -type f | sort | tail -n +$((pages + 1)) | xargs -r rm
echo "$(find "$output" -type f | wc -l) pages, $((declared)) of $((declared + plain)) with an XML declaration in each set"
