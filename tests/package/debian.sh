#!/usr/bin/env bash
# Builds the Debian source and binary packages from a copy of the source tree into OUT_DIR, with
# dpkg-buildpackage as a packager would, and checks them: the files the package holds, the
# dependencies dpkg-shlibdeps found, the changelog and copyright it carries, and lintian's
# pedantic verdict on the source and the binaries.
set -uo pipefail
source "$(dirname "$0")/checks.sh"

usage="usage: debian.sh SOURCE_DIR VERSION APP_ID OUT_DIR"
source_dir=${1:?$usage}
version=${2:?$usage}
app_id=${3:?$usage}
out=${4:?$usage}

rm -rf "$out"
mkdir -p "$out"
# apt reads a local package as its own unprivileged user, which must reach it.
chmod 0755 "$out"

# The files of the source tree as git sees them, tracked or new but never ignored: no build
# folder, nothing of a build left in debian/. dpkg-buildpackage writes the packages beside the
# folder it builds in, so here into OUT_DIR.
tree=$out/quenvar-$version
mkdir "$tree"
if ! (cd "$source_dir" && git ls-files -z --cached --others --exclude-standard |
        tar --null --files-from=- --ignore-failed-read -cf - 2>"$out/copy.log") |
        tar -xf - -C "$tree"; then
    cat "$out/copy.log" >&2
    echo "FAILED: copying the source tree" >&2
    exit 1
fi

# The README's first command: apt finds every package the build needs (simulated, installs
# nothing).
check "apt-get build-dep finds the build packages" hushed apt-get build-dep -s "$tree/"

if ! (cd "$tree" && dpkg-buildpackage -us -uc) >"$out/build.log" 2>&1; then
    tail -n 40 "$out/build.log" >&2
    echo "FAILED: dpkg-buildpackage; the whole log is $out/build.log" >&2
    exit 1
fi

architecture=$(dpkg --print-architecture)
deb=$out/quenvar_${version}_$architecture.deb
changes=$out/quenvar_${version}_$architecture.changes
for file in "$deb" "$changes" "$out/quenvar_$version.dsc"; do
    check "dpkg-buildpackage made $(basename "$file")" [ -f "$file" ]
done
[ -f "$deb" ] || exit 1
check "the package build ran the unit tests, and they passed" \
    grep -Eq '^100% tests passed, 0 tests failed out of [1-9]' "$out/build.log"

listing=$(dpkg-deb -c "$deb")
packaged_files() { awk '$6 !~ /\/$/ {sub(/^\.\//, "", $6); print $6}' <<<"$listing" | sort; }
# Beside what the build installs, Debian's own files: the package's history and its license.
debian_files() {
    expected_files "$app_id"
    echo usr/share/doc/quenvar/changelog.gz
    echo usr/share/doc/quenvar/copyright
}
check "the package holds exactly the expected files" \
    diff <(packaged_files) <(debian_files | sort)
for program in quenvar quenvar-convert; do
    check "$program is packaged executable and owned by root" \
        grep -Eq "^-rwxr-xr-x root/root .* \./usr/bin/$program\$" <<<"$listing"
done

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
depends_on() { tr ',' '\n' <<<"$depends" | awk '{print $1}' | grep -xF "$1" >/dev/null; }
for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 liburing2 libgit2-1.5; do
    check "the computed dependencies include $library" depends_on "$library"
done

contents=$out/contents
dpkg-deb -x "$deb" "$contents"
# The programs reach their libraries through the system's search path only, and resolve every
# symbol at start, so that the table of them can be read-only from then on.
has_no_search_path() { readelf -d "$1" >"$out/dynamic" && ! grep -Eq 'RPATH|RUNPATH' "$out/dynamic"; }
binds_at_start() { readelf -d "$1" >"$out/dynamic" && grep -Eq 'BIND_NOW|\(FLAGS_1\).*\bNOW\b' "$out/dynamic"; }
for program in quenvar quenvar-convert; do
    check "$program carries no library search path" has_no_search_path "$contents/usr/bin/$program"
    check "$program binds its symbols at start" binds_at_start "$contents/usr/bin/$program"
done

doc=$contents/usr/share/doc/quenvar
check "the packaged changelog's newest entry is this version" \
    [ "$(zcat "$doc/changelog.gz" | sed -n '1s/^quenvar (\(.*\)).*/\1/p')" = "$version" ]
# The license's own words, as the copyright file carries them: its paragraphs as continuation
# lines, each empty line as " .".
license_words() { sed -n '/^Permission/,$p' "$source_dir/LICENSE" | sed 's/^$/./; s/^/ /'; }
copyright_words() { sed -n '/^License: Expat$/,/^$/{/^ /p}' "$doc/copyright"; }
check "the packaged copyright carries the license word for word" \
    diff <(copyright_words) <(license_words)

# Debian's own checks, on the source package and on every binary one: no tag at all but those
# overridden, each with its reason, in the override files.
lintian_clean() {
    lintian --pedantic --fail-on error,warning,info,pedantic "$changes" >"$out/lintian" 2>&1 ||
        { cat "$out/lintian" >&2; return 1; }
}
check "lintian --pedantic finds nothing that is not overridden" lintian_clean

exit "$failed"
