#!/usr/bin/env bash
# The benchmark command: builds build-bench with -O2, runs the benchmarks with repetitions and
# prints their medians, then counts instructions under callgrind: per output byte for both
# decoders (through bench/decode_driver), and for `start` from exec to its first menu frame on
# the demo's data, with its peak resident memory; last, key to screen for `start` in a
# pseudo-terminal (bench/key_to_screen). Then the web page (scripts/build-web.sh builds the
# demo's site): its transfer size, navigation to the first menu frame and key to screen in
# headless Chromium (bench/web_page.mjs).
#
#   scripts/bench.sh [repetitions]        (default 9)
#
# Environment: BENCH_FILTER (a Google Benchmark filter, default all), BENCH_DEMO (the data
# folder `start` runs in; default build-bench/demo, made by the same rules as build/demo).
set -euo pipefail
cd "$(dirname "$0")/.."
repetitions=${1:-9}
build=build-bench
demo=${BENCH_DEMO:-$build/demo}

scripts/install-deps.sh bench
for tool in valgrind callgrind_annotate /usr/bin/time setsid; do
  command -v "$tool" >/dev/null || { echo "bench.sh: $tool is needed" >&2; exit 1; }
done

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -g -DNDEBUG" \
  -DSHELL_BENCH=ON -DSHELL_TESTS=OFF >/dev/null
cmake --build "$build" --target shell_benchmarks decode_driver key_to_screen start demo_folder -j2 >/dev/null

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

echo "== Benchmarks: medians of $repetitions runs (CPU time; $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg))"
"$build/bin/shell_benchmarks" --benchmark_filter="${BENCH_FILTER:-.}" --benchmark_repetitions="$repetitions" \
  --benchmark_report_aggregates_only=true --benchmark_out="$build/bench-results.json" \
  --benchmark_out_format=json 2>/dev/null | grep -E '^Benchmark|^-+$|_median'
echo "(all aggregates: $build/bench-results.json)"

# Instructions inside one decoder call, divided by the bytes it wrote.
instructions_per_byte() {
  local out="$scratch/decode.out" log="$scratch/decode.log"
  valgrind --tool=callgrind --callgrind-out-file="$out" --collect-atstart=no \
    --toggle-collect='*MeasuredDecode*' "$build/bin/decode_driver" "$1" "$2" >"$scratch/driver.txt" 2>"$log"
  local collected bytes
  collected=$(sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$log")
  bytes=$(awk '{print $1}' "$scratch/driver.txt")
  awk -v i="$collected" -v b="$bytes" -v what="$1 $2" \
    'BEGIN { printf "%-14s %9d output bytes %11d instructions %7.1f per byte\n", what, b, i, i / b }'
}

echo
echo "== Decoder instructions per output byte (callgrind, memory to memory)"
instructions_per_byte lzh manual
instructions_per_byte lzh lowred
instructions_per_byte lzss manual
instructions_per_byte lzss screen

# `start` with no terminal: it draws the menu into video memory, then stops with a message at
# its first key read. Both counts cover the whole run, from exec on.
start=$(realpath "$build/bin/start")
run_start() { (cd "$demo" && setsid -w "$@" "$start" </dev/null >/dev/null 2>>"$scratch/start.err") || true; }

echo
echo "== start, exec to the first menu frame, in $demo"
run_start valgrind --tool=callgrind --callgrind-out-file="$scratch/start.out"
grep -q "no terminal to read keys from" "$scratch/start.err" ||
  { echo "bench.sh: start did not reach its first key read:" >&2; cat "$scratch/start.err" >&2; exit 1; }
sed -n 's/.*Collected : \([0-9]*\).*/instructions: \1/p' "$scratch/start.err"
for _ in 1 2 3 4 5; do
  run_start /usr/bin/time -f "%M" -a -o "$scratch/rss.txt"
done
grep -E '^[0-9]+$' "$scratch/rss.txt" | sort -n | awk '{ v[NR] = $1 } END { printf "peak resident memory: %d KB (median of %d runs)\n", v[int((NR + 1) / 2)], NR }'

# The same two counts for a C++ hello world built here, as a floor.
printf '#include <iostream>\nint main() { std::cout << "hello, world\\n"; }\n' >"$scratch/hello.cpp"
g++ -O2 -o "$scratch/hello" "$scratch/hello.cpp"
valgrind --tool=callgrind --callgrind-out-file="$scratch/hello.out" "$scratch/hello" >/dev/null 2>"$scratch/hello.err"
hello_rss=$(/usr/bin/time -f "%M" "$scratch/hello" 2>&1 >/dev/null)
sed -n 's/.*Collected : \([0-9]*\).*/C++ hello world: \1 instructions/p' "$scratch/hello.err"
echo "C++ hello world: $hello_rss KB peak resident memory"

# A key written to `start` in a pseudo-terminal until the last byte of the page it turns is read.
echo
echo "== Key to screen: PgDn in the instructions, start in a pseudo-terminal (load $(cut -d' ' -f1-3 /proc/loadavg))"
"$build/bin/key_to_screen" "$start" "$demo" 1000

# The demo as a web page, in headless Chromium over a private server on 127.0.0.1.
echo
scripts/build-web.sh >/dev/null
echo "== The web page: the demo's site in headless Chromium (load $(cut -d' ' -f1-3 /proc/loadavg))"
node bench/web_page.mjs build-web/site build-web/npm 9 200
