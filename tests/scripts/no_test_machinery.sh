#!/usr/bin/env bash
# The programs that ship with a game carry no test machinery: no symbol of the headless backend.
# usage: no_test_machinery.sh PROGRAM...
set -euo pipefail
status=0
for program in "$@"; do
  symbols=$(nm -C "$program")
  if ! grep -q ' main$' <<<"$symbols"; then
    echo "FAIL $program: nm shows no main; cannot tell what it carries" >&2
    status=1
    continue
  fi
  if found=$(grep -i 'headless' <<<"$symbols"); then
    echo "FAIL $program carries headless symbols:" >&2
    echo "$found" >&2
    status=1
  else
    echo "ok   $program"
  fi
done
exit $status
