#!/usr/bin/env bash
# The README's authoring commands, as written, in a folder of the test's own with the built
# programs on PATH: every one must succeed, and the folder they make must pass shlkit check.
set -euo pipefail
readme=$(realpath "$1")
bin=$(realpath "$2")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The block after the line that says the commands are run as written.
awk '/are run as written by a test/ { found = 1; next }
     found && /^```sh$/ { inside = 1; next }
     inside && /^```$/ { exit }
     inside { print }' "$readme" > "$work/commands.sh"
[ -s "$work/commands.sh" ] || { echo "FAIL: no commands found in $readme"; exit 1; }

cd "$work"
if ! PATH="$bin:$PATH" bash -e commands.sh > said 2>&1; then
  echo "FAIL: the README's commands stopped:"
  cat said
  exit 1
fi
grep -q "PRODUCTS" mygame/products.txt || { echo "FAIL: the rendered page shows no PRODUCTS"; exit 1; }
[ "$(head -c 4 mygame/BKGND.SHL)" = CMP1 ] || { echo "FAIL: BKGND.SHL was not packed"; exit 1; }
PATH="$bin:$PATH" shlkit check mygame
echo "README commands: all ran"
