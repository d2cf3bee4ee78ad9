#!/usr/bin/env bash
# The manual pages pass groff's warnings (-ww) without a word and carry the version that
# `shlkit --version` prints; shlkit(1) has a section for every command that `shlkit --help`
# lists, its section headings are exactly the usage lines of shlkit's tables, and the options
# it names are exactly the tables' (with --help and --version). Exit 77 (skipped) without groff.
set -euo pipefail
pages=$1
shlkit=$2
here=$(dirname "$(readlink -f "$0")")
command -v groff >/dev/null || { echo "SKIPPED: groff is not installed"; exit 77; }
status=0
version=$("$shlkit" --version | sed -n 's/^shlkit (Text Shell) \([^ ]*\)$/\1/p')
[ -n "$version" ] || { echo "FAIL: shlkit --version says '$("$shlkit" --version)'"; status=1; }
for page in "$pages"/*.[15]; do
  warnings=$(groff -ww -z -man -Tutf8 "$page" 2>&1)
  if [ -n "$warnings" ]; then
    echo "FAIL: $(basename "$page"):"
    echo "$warnings"
    status=1
  fi
  name=$(basename "$page")
  grep -q "^\.TH ${name%.*} ${name##*.} .* \"Text Shell $version\"" "$page" ||
    { echo "FAIL: $name has no .TH for itself of Text Shell $version"; status=1; }
done
commands=$("$shlkit" --help | sed -n 's/^  \([a-z][a-z-]*\) .*/\1/p')
[ -n "$commands" ] || { echo "FAIL: no commands in shlkit --help"; exit 1; }
for command in $commands; do
  grep -q "^\.SS \"\?shlkit $command\b" "$pages/shlkit.1" || { echo "FAIL: shlkit.1 has no section for '$command'"; status=1; }
done

# The headings of the commands' sections against the tables' usage lines, both ways.
synopses=$("$here/shlkit_synopses.sh" "$shlkit")
unescape() { sed 's/\\-/-/g'; }
tables=$(grep -E '^shlkit [a-z]' <<< "$synopses" | sort)
headings=$(sed -n 's/^\.SS "\(shlkit .*\)"$/\1/p; s/^\.SS \(shlkit [^"]*\)$/\1/p' "$pages/shlkit.1" | unescape | sort)
while read -r line; do
  [ -n "$line" ] || continue
  grep -qxF -- "$line" <<< "$headings" || { echo "FAIL: shlkit.1 has no section headed '$line'"; status=1; }
done <<< "$tables"
while read -r line; do
  [ -n "$line" ] || continue
  grep -qxF -- "$line" <<< "$tables" || { echo "FAIL: shlkit.1's section '$line' is no usage line of shlkit"; status=1; }
done <<< "$headings"

# The options, both ways: written \-\-name in the page (a bare --name would be a hyphen pair).
options_of() { grep -o -- '--[a-z0-9][a-z0-9-]*' | sort -u || true; }
known=$( (options_of <<< "$synopses"; echo --help) | sort -u)
named=$(grep -o '\\-\\-[a-z0-9][a-z0-9-]*' "$pages/shlkit.1" | unescape | sort -u)
[ "$named" = "$known" ] ||
  { echo "FAIL: shlkit.1 names the options [$(echo $named)], the tables have [$(echo $known)]"; status=1; }
grep -n -- '[^\\]--[a-z]' "$pages/shlkit.1" && { echo "FAIL: an option in shlkit.1 not written \\-\\-"; status=1; }
exit $status
