#!/usr/bin/env bash
# Runs two shlkit builds over the fuzz corpora of the two loaders and compares what they do:
# every BLoad input through `shlkit unpack`, every library input through `shlkit lib list`
# and `shlkit lib extract` of each chunk name the list shows (and of the name the harness
# would ask for). Standard output, standard error, exit code and the file written must match,
# except where scripts/compare_expected_differences.tsv lists the difference (program shlkit,
# cases "unpack INPUT", "lib list INPUT", "lib extract INPUT 'NAME'").
#
#   scripts/compare_decoders.sh OLD_SHLKIT NEW_SHLKIT
#
# Prints the counts and each difference; exit code 0 when every difference is expected, 1 otherwise.
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: scripts/compare_decoders.sh OLD_SHLKIT NEW_SHLKIT" >&2
  exit 2
fi
old=$(realpath "$1")
new=$(realpath "$2")
cd "$(dirname "$0")/.."
corpus=fuzz/corpus
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

runs=0
differences=0
expected=0

# run_both WHAT INPUT ARGS...: runs each shlkit in a folder of its own, on a copy of INPUT
# named in.dat, with the same arguments, and compares the outcomes. An argument "out.dat"
# names the file that the command writes.
run_both() {
  local what=$1 input=$2
  shift 2
  local side
  for side in old new; do
    rm -rf "${scratch:?}/$side"
    mkdir "$scratch/$side"
    cp "$input" "$scratch/$side/in.dat"
    local tool=$old
    [ "$side" = new ] && tool=$new
    local code=0
    (cd "$scratch/$side" && timeout 60 "$tool" "$@" >stdout 2>stderr) || code=$?
    echo "$code" >"$scratch/$side/code"
  done
  runs=$((runs + 1))
  local part parts=() named=()
  for part in code stdout stderr out.dat; do
    local a="$scratch/old/$part" b="$scratch/new/$part"
    local differs=0
    if [ -e "$a" ] || [ -e "$b" ]; then
      [ -e "$a" ] && [ -e "$b" ] && cmp -s "$a" "$b" || differs=1
    fi
    if [ "$differs" -eq 1 ]; then
      named+=("$part")
      case $part in
        code) parts+=("exit:$(cat "$scratch/old/code")>$(cat "$scratch/new/code")") ;;
        out.dat) parts+=(files) ;;
        *) parts+=("$part") ;;
      esac
    fi
  done
  [ ${#parts[@]} -gt 0 ] || return 0
  local why
  if why=$(python3 scripts/expected_differences.py --texts "$scratch/old" "$scratch/new" --input in.dat shlkit "$what" "${parts[@]}"); then
    echo "EXPECTED ${named[*]}: $what ($why)"
    expected=$((expected + 1))
  else
    echo "DIFFERENT ${named[*]}: $what"
    differences=$((differences + 1))
  fi
}

# The harness's own bytes in front of each input: BLoad's take 7 (a shape byte, a heap size
# and a block size); the library harness's take 7 and a chunk name ended by NUL or cut at 20.
split_input() {
  python3 - "$@" <<'EOF'
import sys
kind, source, body, name_file = sys.argv[1:5]
data = open(source, "rb").read()
used = min(7, len(data))
name = b""
if kind == "vlib":
    while used < len(data) and len(name) < 20:
        b = data[used]
        used += 1
        if b == 0:
            break
        name += bytes([b])
open(body, "wb").write(data[used:])
open(name_file, "wb").write(name)
EOF
}

# The chunk names in `shlkit lib list` output: the name is left-aligned in 15 columns, then
# three numbers in 10 columns each and the compression.
listed_names() {
  python3 - "$1" <<'EOF'
import re, sys
lines = open(sys.argv[1], "rb").read().split(b"\n")[1:]
row = re.compile(rb"^(.*) ([ \d]{10}) ([ \d]{10}) ([ \d]{10})  (.*)$")
for line in lines:
    match = row.match(line)
    if not match:
        continue
    name = match.group(1)
    if len(name) == 15:
        name = name.rstrip(b" ")
    sys.stdout.buffer.write(name + b"\0")
EOF
}

bload_inputs=0
for input in "$corpus"/bload/*; do
  split_input bload "$input" "$scratch/body" "$scratch/name"
  run_both "unpack $(basename "$input")" "$scratch/body" unpack in.dat out.dat
  bload_inputs=$((bload_inputs + 1))
done

vlib_inputs=0
extracts=0
for input in "$corpus"/vlib/*; do
  split_input vlib "$input" "$scratch/body" "$scratch/name"
  cp "$scratch/body" "$scratch/library"
  run_both "lib list $(basename "$input")" "$scratch/library" lib list in.dat
  vlib_inputs=$((vlib_inputs + 1))
  names=()
  while IFS= read -r -d '' name; do names+=("$name"); done < <(listed_names "$scratch/old/stdout")
  harness_name=$(cat "$scratch/name")
  [ -n "$harness_name" ] && names+=("$harness_name")
  for name in "${names[@]}"; do
    [ -n "$name" ] || continue
    run_both "lib extract $(basename "$input") '$name'" "$scratch/library" lib extract in.dat "$name" out.dat
    extracts=$((extracts + 1))
  done
done

echo "unpack: $bload_inputs inputs; lib list: $vlib_inputs inputs; lib extract: $extracts chunk names"
echo "$runs runs compared, $expected different as expected, $differences different otherwise"
[ "$differences" -eq 0 ]
