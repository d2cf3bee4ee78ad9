#!/usr/bin/env bash
# The Debian package, made with cpack from the build folder into a temporary folder: its
# files, its fields, stripped programs, and lintian's verdict. Exit 77 (skipped) when cpack,
# dpkg-deb or lintian is missing.
set -euo pipefail
cpack=$1
build=$2
for tool in "$cpack" dpkg-deb lintian readelf; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is not installed"; exit 77; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/textshell-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && "$cpack" -G DEB -B "$work" > "$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack -G DEB"; }
debs=("$work"/textshell_*.deb)
[ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ] || fail "no single textshell_*.deb in $(ls "$work")"
deb=${debs[0]}

dpkg-deb -c "$deb" | awk '{ print $6 }' > "$work/contents"
for path in usr/bin/start usr/bin/txtview usr/bin/shlkit usr/bin/textshell-demo \
    usr/share/man/man1/start.1.gz usr/share/man/man1/txtview.1.gz usr/share/man/man1/shlkit.1.gz \
    usr/share/man/man1/textshell-demo.1.gz usr/share/man/man5/textshell.5.gz \
    usr/share/bash-completion/completions/shlkit \
    usr/share/doc/textshell/copyright usr/share/doc/textshell/changelog.gz \
    usr/share/textshell/demo/MENU.SHL usr/share/textshell/demo/LAST.SHL \
    usr/lib/textshell/emberfall usr/lib/textshell/DEMO.EXE usr/lib/textshell/TXTVIEW.EXE; do
  grep -qxF "./$path" "$work/contents" || { cat "$work/contents"; fail "the package lacks /$path"; }
done

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = textshell ] || fail "Package is '$(field Package)'"
field Depends | grep -q 'libc6 (>=' || fail "Depends '$(field Depends)' was not computed"
! field Depends | grep -q libansilove || fail "Depends '$(field Depends)' names libansilove, which is only loaded"
[ "$(field Recommends)" = "libcups2, libansilove1" ] || fail "Recommends is '$(field Recommends)'"
[ "$(field Suggests)" = dosbox ] || fail "Suggests is '$(field Suggests)'"

dpkg-deb -x "$deb" "$work/root"
for program in usr/bin/start usr/bin/txtview usr/bin/shlkit usr/lib/textshell/emberfall; do
  ! readelf -S "$work/root/$program" | grep -qE '\.(symtab|debug_info)' || fail "/$program is not stripped"
done
zcat "$work/root/usr/share/doc/textshell/changelog.gz" | head -1 | grep -q "^textshell ($(field Version)) " ||
  fail "the changelog's first entry is not of version $(field Version)"

lintian --fail-on error "$deb" > "$work/lintian.log" 2>&1 || { cat "$work/lintian.log"; fail "lintian found errors"; }
cat "$work/lintian.log"
echo "Debian package: all checks passed"
