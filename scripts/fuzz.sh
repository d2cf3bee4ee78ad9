#!/usr/bin/env bash
# Timed fuzzing: builds the libFuzzer harnesses (clang, build-fuzz/) and runs each one named
# (all when none is) for SECONDS on a working copy of its corpus in fuzz/corpus-work/, then
# prints the figures. Crashing inputs land in fuzz/corpus-work/HARNESS-crashes/.
#   scripts/fuzz.sh [-t SECONDS] [-m] [HARNESS...]      (SECONDS defaults to 600)
# Harnesses: lzh lzss bload vlib presenter print ansi check. With -m, what the run found is
# merged back into the committed corpus fuzz/corpus/HARNESS: the smallest set of inputs that
# keeps the coverage, none over 64 KB, and the crashing inputs kept as they are.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=600
merge=0
while [[ $# -gt 0 ]]; do
  case "$1" in
    -t) seconds="$2"; shift 2 ;;
    -m) merge=1; shift ;;
    *) break ;;
  esac
done
harnesses=("$@")
if [[ ${#harnesses[@]} -eq 0 ]]; then harnesses=(lzh lzss bload vlib presenter print ansi check); fi

scripts/install-deps.sh fuzz  # clang and its libFuzzer runtime
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DSHELL_FUZZ=ON -DSHELL_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=()
for h in "${harnesses[@]}"; do targets+=(--target "fuzz_$h"); done
cmake --build build-fuzz "${targets[@]}" -j2 >/dev/null

# Streams and libraries need room; markup and ANSI art are small.
max_len_of() {
  case "$1" in
    lzh | lzss | bload | vlib) echo 16384 ;;
    *) echo 4096 ;;
  esac
}

work=fuzz/corpus-work
mkdir -p "$work"
for h in "${harnesses[@]}"; do
  mkdir -p "$work/$h" "$work/$h-crashes"
  cp -n fuzz/corpus/"$h"/* "$work/$h/" 2>/dev/null || true
  log="$work/$h.log"
  set +e
  build-fuzz/bin/"fuzz_$h" "$work/$h" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=20 \
    -max_len="$(max_len_of "$h")" -print_final_stats=1 -artifact_prefix="$work/$h-crashes/" >"$log" 2>&1
  status=$?
  set -e
  last=$(grep -E '^#[0-9]+' "$log" | tail -1 || true)
  execs=$(grep -E '^stat::number_of_executed_units' "$log" | awk '{print $2}' || true)
  took=$(grep -E '^Done [0-9]+ runs in' "$log" | sed -E 's/.* in ([0-9]+) second.*/\1/' || true)
  cov=$(sed -nE 's/.* cov: ([0-9]+).*/\1/p' <<<"$last")
  ft=$(sed -nE 's/.* ft: ([0-9]+).*/\1/p' <<<"$last")
  files=$(find "$work/$h" -type f | wc -l)
  crashes=$(find "$work/$h-crashes" -type f | wc -l)
  printf '%-10s exit %-3s execs %-10s seconds %-5s cov %-6s ft %-6s corpus %-6s crashes %s\n' \
    "$h" "$status" "${execs:-?}" "${took:-?}" "${cov:-?}" "${ft:-?}" "$files" "$crashes"

  if [[ $merge -eq 1 ]]; then
    merged="$work/$h-merged"
    rm -rf "$merged"
    mkdir -p "$merged"
    build-fuzz/bin/"fuzz_$h" -merge=1 -rss_limit_mb=2048 -timeout=20 -max_len=65536 \
      "$merged" fuzz/corpus/"$h" "$work/$h" >"$work/$h-merge.log" 2>&1
    # Inputs named crash-* are findings, kept whatever their coverage.
    cp fuzz/corpus/"$h"/crash-* "$merged/" 2>/dev/null || true
    rm -rf fuzz/corpus/"$h"
    mv "$merged" fuzz/corpus/"$h"
    printf '%-10s merged corpus %s files, %s\n' "$h" "$(find fuzz/corpus/"$h" -type f | wc -l)" \
      "$(du -sh fuzz/corpus/"$h" | cut -f1)"
  fi
done
