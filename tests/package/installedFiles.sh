#!/usr/bin/env bash
# Installs the build as a package would, under /usr in a scratch root, and checks what lands
# there: those files and no others, the desktop entry and the AppStream data as their
# validators see them, the files they name, the icon sizes, the version each names, the manual
# pages as man shows them, and the command's completion in bash.
set -uo pipefail
source "$(dirname "$0")/checks.sh"

usage="usage: installedFiles.sh SOURCE_DIR BUILD_DIR VERSION APP_ID"
source_dir=${1:?$usage}
build=${2:?$usage}
version=${3:?$usage}
app_id=${4:?$usage}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root

if ! DESTDIR=$root cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1; then
    cat "$work/install.log" >&2
    echo "FAILED: cmake --install" >&2
    exit 1
fi

installed_files() { (cd "$root" && find . -type f -o -type l) | sed 's|^\./||' | sort; }
check "exactly the expected files are installed" \
    diff <(installed_files) <(expected_files "$app_id" | sort)

desktop=$root/usr/share/applications/quenvar.desktop
metainfo=$root/usr/share/metainfo/$app_id.metainfo.xml
check "desktop-file-validate accepts the desktop entry" silent desktop-file-validate "$desktop"
check "appstreamcli accepts the metadata" hushed appstreamcli validate --no-net --strict "$metainfo"

# The names that tie the files together point at files that are installed.
is_installed_program() { [ -n "$1" ] && [ -f "$root/usr/bin/$1" ] && [ -x "$root/usr/bin/$1" ]; }
exec_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
check "the desktop entry runs the installed program" is_installed_program "$exec_program"
launchable=$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "$metainfo")
check "the metadata launches the installed desktop entry" \
    [ -f "$root/usr/share/applications/$launchable" ]
binaries=$(sed -n 's|.*<binary>\(.*\)</binary>.*|\1|p' "$metainfo" | sort | tr '\n' ' ')
check "the metadata provides both programs" [ "$binaries" = "quenvar quenvar-convert " ]
for binary in $binaries; do
    check "the metadata names the installed program $binary" is_installed_program "$binary"
done

# Each PNG is as wide and as high as the folder it stands in says: bytes 16 to 23 of a PNG
# hold its width and height, four bytes each, most significant first.
png_size() {
    [ -f "$1" ] && od -An -tu1 -j16 -N8 "$1" |
        awk '{print $1*16777216 + $2*65536 + $3*256 + $4 "x" $5*16777216 + $6*65536 + $7*256 + $8}'
}
icon=$(sed -n 's/^Icon=//p' "$desktop")
for size in 16x16 32x32 48x48 64x64; do
    png=$root/usr/share/icons/hicolor/$size/apps/$icon.png
    check "the $size icon exists and is $size pixels" [ "$(png_size "$png")" = "$size" ]
done
check "the scalable icon exists" [ -f "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ]

# A new version is named everywhere it is shown.
check "the metadata's newest release is this version" \
    [ "$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$metainfo" | head -1)" = "$version" ]
check "the Debian changelog's newest entry is this version" \
    [ "$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Version)" = "$version" ]
for name in quenvar quenvar-convert; do
    page=$root/usr/share/man/man1/$name.1.gz
    check "$name(1) names this version" grep -q "\"Quenvar $version\"" <(zcat "$page")
    check "man renders $name(1) without a warning" quiet env MANWIDTH=80 man --warnings -l "$page"
    check "groff finds nothing to warn about in $name(1)" \
        quiet sh -c 'zcat "$1" | groff -ww -man -z' sh "$page"
done

# bash completes the command's options, its value of --jobs and the sets of --characters, from
# the installed file.
completions() {  # completions WORD...: what bash offers for the last word
    bash -c 'source /usr/share/bash-completion/bash_completion && source "$0" &&
        COMP_WORDS=("$@") COMP_CWORD=$(($# - 1)) COMP_LINE="$*" && COMP_POINT=${#COMP_LINE} &&
        _quenvar_convert && echo "${COMPREPLY[*]}"' \
        "$root/usr/share/bash-completion/completions/quenvar-convert" "$@" </dev/null
}
# Each row: what bash should offer | the words typed, the last one being completed. What was
# given, and what it excludes, is not offered again; --include and --exclude may repeat; after --
# come paths.
while IFS='|' read -r offered typed; do
    read -ra words <<<"$typed"
    check "bash offers '$offered' for: $typed" [ "$(completions "${words[@]}")" = "$offered" ]
done <<'EOF'
--to-references|quenvar-convert --to-r
1|quenvar-convert --jobs 1
fourteen french|quenvar-convert --to-letters --characters f
all|quenvar-convert --characters a
--numeric --null|quenvar-convert --characters all --nu
--check|quenvar-convert --characters french --numeric --c
|quenvar-convert --to-references --to-l
|quenvar-convert --to-letters --to
|quenvar-convert --verbose --qu
--characters|quenvar-convert --quiet --check --jobs 2 --verbose --c
--include|quenvar-convert --include *.php --inc
--exclude|quenvar-convert --exclude vendor/ --exc
|quenvar-convert --no-ignore --no
--characters --numeric --check --restore --jobs --include --exclude --no-ignore --stdin-name --verbose --null --quiet --help --version|quenvar-convert --to-letters --
|quenvar-convert --to-letters -- --to
EOF

exit "$failed"
