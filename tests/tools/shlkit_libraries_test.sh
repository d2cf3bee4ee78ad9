#!/usr/bin/env bash
# shlkit starts with the C and C++ runtimes alone: its dynamic section names no other library.
# PNG output loads libansilove when a picture is asked for; with the library hidden (a preload
# that refuses it to dlopen) a picture is refused with one line, exit code 2, nothing written.
# usage: shlkit_libraries_test.sh SHLKIT HIDING_PRELOAD PNG_OUTPUT(0|1) SANITIZED(0|1)
set -euo pipefail
shlkit=$1 preload=$2 png=$3 sanitized=$4
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v readelf >/dev/null || { echo "readelf is missing (binutils)"; exit 77; }

allowed='^(libc\.so\.6|libm\.so\.6|libstdc\+\+\.so\.6|libgcc_s\.so\.1)$'
[ "$sanitized" = 1 ] && allowed='^(libc\.so\.6|libm\.so\.6|libstdc\+\+\.so\.6|libgcc_s\.so\.1|libasan\.so\.[0-9]+|libubsan\.so\.[0-9]+)$'
needed=$(readelf -d "$shlkit" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
grep -qx 'libc.so.6' <<<"$needed" || fail "readelf shows no libc.so.6 among: $needed"
if others=$(grep -Ev "$allowed" <<<"$needed"); then fail "shlkit needs more than the runtimes: $others"; fi
echo "ok   dynamic section: $(tr '\n' ' ' <<<"$needed")"

[ "$png" = 1 ] || { echo "ok   (built without PNG output: nothing to load)"; exit 0; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
printf 'A picture\r\n' >plain.txt
"$shlkit" screen from-text plain.txt screen.scn
printf '^CE Hello\r\n' >DOC.SHL

hidden() { LD_PRELOAD="$preload" ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0" "$shlkit" "$@"; }
for command in "screen to-png screen.scn OUT.png" "render DOC.SHL --out OUT.png"; do
  code=0
  # shellcheck disable=SC2086
  hidden $command >stdout 2>stderr || code=$?
  [ "$code" = 2 ] || fail "$command without the library: exit code $code, not 2 ($(cat stderr))"
  [ "$(cat stderr)" = "shlkit: OUT.png: PNG output needs libansilove1, which is not installed" ] ||
    fail "$command without the library said: $(cat stderr)"
  [ ! -s stdout ] || fail "$command without the library printed: $(cat stdout)"
  [ ! -e OUT.png ] || fail "$command without the library wrote OUT.png"
  echo "ok   $command, library hidden: refused"
done

# Where the library is installed, the same command draws the picture.
"$shlkit" screen to-png screen.scn OUT.png
[ "$(head -c 8 OUT.png | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "OUT.png is not a PNG"
echo "ok   screen to-png with the library: a PNG"
