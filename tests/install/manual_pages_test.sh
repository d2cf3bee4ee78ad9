#!/usr/bin/env bash
# The manual pages pass groff's warnings (-ww) without a word, and shlkit(1) has a section
# for every command that `shlkit --help` lists. Exit 77 (skipped) without groff.
set -euo pipefail
pages=$1
shlkit=$2
command -v groff >/dev/null || { echo "SKIPPED: groff is not installed"; exit 77; }
status=0
for page in "$pages"/*.[15]; do
  warnings=$(groff -ww -z -man -Tutf8 "$page" 2>&1)
  if [ -n "$warnings" ]; then
    echo "FAIL: $(basename "$page"):"
    echo "$warnings"
    status=1
  fi
  name=$(basename "$page")
  grep -q "^\.TH ${name%.*} ${name##*.} " "$page" || { echo "FAIL: $name has no .TH for itself"; status=1; }
done
commands=$("$shlkit" --help | sed -n 's/^  \([a-z-]*\) .*/\1/p')
[ -n "$commands" ] || { echo "FAIL: no commands in shlkit --help"; exit 1; }
for command in $commands; do
  grep -q "^\.SS \"\?shlkit $command\b" "$pages/shlkit.1" || { echo "FAIL: shlkit.1 has no section for '$command'"; status=1; }
done
exit $status
