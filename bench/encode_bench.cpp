// Both encoders on the largest input a data file holds: 65,535 bytes of prose, and of letters
// with hardly a copy in them.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_data.h"
#include "tools/encode/lzh_encoder.h"
#include "tools/encode/lzss_encoder.h"

namespace {

constexpr size_t kLargestDataFile = 65535;

// Each input is generated once, on first use, so text generation stays outside the timed loop.
const std::string& Manual() {
  static const std::string text = ManualText(kLargestDataFile);
  return text;
}

const std::string& LowRedundancy() {
  static const std::string text = LowRedundancyText(kLargestDataFile);
  return text;
}

// The encoder is a template argument and the input a function returning a static string, so one
// body serves all four benchmarks.
template <std::string (*Encode)(const std::string&)>
void EncodeLargestFile(benchmark::State& state, const std::string& (*input)()) {
  const std::string& raw = input();
  size_t streamBytes = 0;
  for (auto _ : state) {
    const std::string stream = Encode(raw);
    // Every iteration encodes the same input, so keeping only the last stream's size is enough for
    // the ratio.
    streamBytes = stream.size();
    benchmark::DoNotOptimize(stream.data());
  }
  // Throughput is counted in input bytes, not stream bytes.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(raw.size()));
  // The ratio is stream size over input size, below 1 when the text compresses.
  state.counters["compressed_ratio"] = static_cast<double>(streamBytes) / raw.size();
}

void EncodeLzh(benchmark::State& state, const std::string& (*input)()) { EncodeLargestFile<LzhEncode>(state, input); }
void EncodeLzss(benchmark::State& state, const std::string& (*input)()) { EncodeLargestFile<LZSSEncode>(state, input); }

BENCHMARK_CAPTURE(EncodeLzh, manual_text_65535, Manual)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EncodeLzh, low_redundancy_65535, LowRedundancy)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EncodeLzss, manual_text_65535, Manual)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EncodeLzss, low_redundancy_65535, LowRedundancy)->Unit(benchmark::kMillisecond);

}  // namespace
