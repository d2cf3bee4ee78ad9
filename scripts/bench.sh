#!/usr/bin/env bash
# The benchmark command: builds build-bench with -O2, runs the benchmarks with repetitions and
# prints their medians, then counts instructions under callgrind: per output byte for both
# decoders (through bench/decode_driver), and for `start` from exec to its first menu frame on
# the demo's data, with its peak resident memory; then shlkit as a whole process (instructions
# per output byte for unpack and lib extract, read calls of txtview and lib extract, stream
# sizes beside the greedy yardstick), each beside the figure of main at f27c98b; then key to
# screen for `start` in a pseudo-terminal (bench/key_to_screen); last, the web page
# (scripts/build-web.sh builds the demo's site): its transfer size, navigation to the first
# menu frame and key to screen in headless Chromium (bench/web_page.mjs).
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
for tool in valgrind callgrind_annotate /usr/bin/time setsid strace; do
  command -v "$tool" >/dev/null || { echo "bench.sh: $tool is needed" >&2; exit 1; }
done

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -g -DNDEBUG" \
  -DSHELL_BENCH=ON -DSHELL_TESTS=OFF >/dev/null
cmake --build "$build" --target shell_benchmarks decode_driver encode_driver write_input key_to_screen start txtview \
  shlkit demo_folder -j2 >/dev/null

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

# shlkit as its users run it, whole processes from exec on, on 61,440 bytes of prose: packed
# with LZH for unpack, an LZSS chunk of a library for lib extract. "main" is the same figure
# for main at f27c98b, measured here by the same commands (time: medians of 5 on this machine).
shlkit=$(realpath "$build/bin/shlkit")
txtview=$(realpath "$build/bin/txtview")
kit="$scratch/kit"
mkdir -p "$kit"
"$build/bin/write_input" manual 61440 "$kit/text.txt"
(cd "$kit" && "$shlkit" pack text.txt TEXT.CMP >/dev/null && "$shlkit" lib create LIB.SHL TEXT=text.txt:lzss)
whole_process() {  # LABEL MAIN_FIGURE TARGET COMMAND...: instructions per output byte of text.txt
  local label=$1 main=$2 target=$3
  shift 3
  (cd "$kit" && valgrind --tool=callgrind --callgrind-out-file="$scratch/kit.out" "$shlkit" "$@" \
    >/dev/null 2>"$scratch/kit.err")
  cmp -s "$kit/text.txt" "$kit/out.txt" || { echo "bench.sh: shlkit $* did not give the text back" >&2; exit 1; }
  sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$scratch/kit.err" | awk -v l="$label" -v m="$main" -v t="$target" \
    '{ printf "%-32s %10d instructions, %6.1f per output byte (main %s; target %s)\n", l, $1, $1 / 61440, m, t }'
}
reads_of() {  # FILE COMMAND...: read(2) calls on FILE
  local file=$1
  shift
  strace -f -y -e trace=read,pread64,readv,preadv -o "$scratch/strace.txt" "$@" >/dev/null 2>&1 || true
  grep -c "/$file>" "$scratch/strace.txt" || true
}

echo
echo "== shlkit, whole process under callgrind, 61,440 bytes of prose"
whole_process "unpack (LZH)" "641" "90 or fewer" unpack TEXT.CMP out.txt
whole_process "lib extract (LZSS, $(($(stat -c %s "$kit/LIB.SHL") - 48)) bytes)" "914" "45 or fewer" \
  lib extract LIB.SHL TEXT out.txt
(valgrind --tool=callgrind --callgrind-out-file="$scratch/kit.out" "$shlkit" --version >/dev/null 2>"$scratch/kit.err")
sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$scratch/kit.err" |
  awk '{ printf "%-32s %10d instructions (main 36,579,071)\n", "--version", $1 }'

echo
echo "== read(2) calls on the library"
echo "txtview LAST.SHL ENDSCN.SCN on the demo: $(cd "$demo" && TERM=dumb reads_of LAST.SHL "$txtview" LAST.SHL ENDSCN.SCN) (main 948; target 20 or fewer)"
echo "lib extract of the LZSS chunk:        $(cd "$kit" && reads_of LIB.SHL "$shlkit" lib extract LIB.SHL TEXT out.txt) (main 27,658; target 20 or fewer)"

echo
echo "== Encoded sizes beside the greedy full search (the tests' yardstick)"
"$build/bin/encode_driver"
echo "main: LZSS and LZH equal to the greedy figures on text (224,462 and 198,087), LZSS longer"
echo "      than greedy on 39 of 80 varied inputs, LZH on 23; target: LZSS 1% or more shorter on text"
echo "Encoding 65,535 bytes (medians above, EncodeLzh/EncodeLzss): main LZH 3.3 ms on prose, 2.3 ms on"
echo "      low-redundancy letters; LZSS 2.4 ms and 1.2 ms; target 3 times those or less"

# A key written to `start` in a pseudo-terminal until the last byte of the page it turns is read.
echo
echo "== Key to screen: PgDn in the instructions, start in a pseudo-terminal (load $(cut -d' ' -f1-3 /proc/loadavg))"
"$build/bin/key_to_screen" "$start" "$demo" 1000

# The demo as a web page, in headless Chromium over a private server on 127.0.0.1.
echo
scripts/build-web.sh >/dev/null
echo "== The web page: the demo's site in headless Chromium (load $(cut -d' ' -f1-3 /proc/loadavg))"
node bench/web_page.mjs build-web/site build-web/npm 9 200
