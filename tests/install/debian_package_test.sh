#!/usr/bin/env bash
# The Debian package, made with cpack from the build folder into a temporary folder: its
# files, its fields, stripped programs, and lintian's verdict. From a hardened build (HARDENED
# 1: the package's own flags, not a sanitizer build's) also the programs' hardening and
# lintian down to its pedantic and informational tags: none but those the package overrides.
# Exit 77 (skipped) when cpack, dpkg-deb or lintian is missing.
set -euo pipefail
cpack=$1
build=$2
hardened=${3:-1}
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
    usr/share/bash-completion/completions/shlkit usr/share/lintian/overrides/textshell \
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
[ "$(field Suggests)" = "dosbox, bash-completion" ] || fail "Suggests is '$(field Suggests)'"

dpkg-deb -x "$deb" "$work/root"
for program in usr/bin/start usr/bin/txtview usr/bin/shlkit usr/lib/textshell/emberfall; do
  file="$work/root/$program"
  # Read whole first: grep -q stops reading early, and under pipefail readelf's broken pipe
  # would count as a failure.
  sections=$(readelf -SW "$file") header=$(readelf -hW "$file") segments=$(readelf -lW "$file")
  symbols=$(readelf --dyn-syms -W "$file") dynamic=$(readelf -dW "$file")
  ! grep -qE '\.(symtab|debug_info|comment)' <<< "$sections" || fail "/$program is not stripped"
  [ "$hardened" = 1 ] || continue
  # Debian's default hardening: position-independent, read-only relocations, the stack
  # protector and the fortified calls; immediate binding left out on purpose.
  grep -qE 'Type: +DYN' <<< "$header" || fail "/$program is not position-independent"
  grep -q GNU_RELRO <<< "$segments" || fail "/$program has no read-only relocations"
  grep -q ' __stack_chk_fail@' <<< "$symbols" || fail "/$program has no stack protector"
  grep -qE ' __[a-z]+_chk@' <<< "$symbols" || fail "/$program calls no fortified function"
  ! grep -qE 'BIND_NOW|FLAGS_1.*NOW' <<< "$dynamic" || fail "/$program binds immediately"
done
zcat "$work/root/usr/share/doc/textshell/changelog.gz" | head -1 | grep -q "^textshell ($(field Version)) " ||
  fail "the changelog's first entry is not of version $(field Version)"

if [ "$hardened" != 1 ]; then
  lintian --fail-on error "$deb" > "$work/lintian.log" 2>&1 || { cat "$work/lintian.log"; fail "lintian found errors"; }
  echo "Debian package of a build without the package's hardening: all checks but those passed"
  exit 0
fi
# Every tag, to the pedantic and informational ones (an unused override among them): none.
lintian -I --pedantic "$deb" 2>&1 | grep -v '^running with root privileges' > "$work/lintian.log" || true
[ ! -s "$work/lintian.log" ] || { cat "$work/lintian.log"; fail "lintian shows tags the package does not override"; }
lintian -I --pedantic --show-overrides "$deb" 2>&1 | grep '^O: ' || true
echo "Debian package: all checks passed"
