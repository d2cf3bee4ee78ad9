// LZHDecompress from memory to memory, as BLoad runs it on a file copy.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/bench_data.h"
#include "loader/lzh.h"
#include "loader/shell_streams.h"
#include "tools/encode/lzh_encoder.h"

namespace {

struct LzhInput {
  std::string raw;
  std::string stream;
};

const LzhInput& Manual60K() {
  // The lambda generates and encodes once, on the first call, keeping both steps out of the timed
  // loop.
  static const LzhInput input = [] {
    LzhInput made{ManualText(60 * 1024), {}};
    made.stream = LzhEncode(made.raw);
    return made;
  }();
  return input;
}

const LzhInput& LowRedundancy64K() {
  static const LzhInput input = [] {
    LzhInput made{LowRedundancyText(64 * 1024), {}};
    made.stream = LzhEncode(made.raw);
    return made;
  }();
  return input;
}

Slot MemorySlot(const void* bytes, size_t size) {
  Slot slot;
  // The const_cast only adapts the type, since FarPtr holds a non-const pointer; the offset field
  // is 0.
  slot.far = FarPtr{static_cast<uint8_t*>(const_cast<void*>(bytes)), static_cast<uint32_t>(size), 0};
  return slot;
}

void DecodeLzh(benchmark::State& state, const LzhInput& (*input)()) {
  const LzhInput& data = input();
  std::vector<uint8_t> out(data.raw.size());
  const uint32_t length = static_cast<uint32_t>(data.raw.size());
  const uint32_t compressed = static_cast<uint32_t>(data.stream.size());
  for (auto _ : state) {
    // Each iteration decodes the whole stream into the same buffer; length is the expected output
    // size and compressed is the stream size.
    const uint32_t written = LZHDecompress(MemorySlot(data.stream.data(), data.stream.size()),
                                           MemorySlot(out.data(), out.size()), length, compressed,
                                           SRC_MEMORY | DEST_MEMORY, kShellStreams);
    benchmark::DoNotOptimize(written);
    // ClobberMemory forces the writes into out to count as observed, so the decode is not dropped.
    benchmark::ClobberMemory();
  }
  // Only the last iteration's output is compared, once, after timing ends.
  if (std::memcmp(out.data(), data.raw.data(), out.size()) != 0) state.SkipWithError("decoded bytes differ");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * length);
  state.counters["compressed_ratio"] = static_cast<double>(compressed) / length;
}
BENCHMARK_CAPTURE(DecodeLzh, manual_text_60k, Manual60K);
BENCHMARK_CAPTURE(DecodeLzh, low_redundancy_64k, LowRedundancy64K);

// The ceiling: copying the same 60 KB.
void CopyMemory(benchmark::State& state) {
  // The same raw text as manual_text_60k is used, so the copy moves the same number of bytes as
  // that decode.
  const std::string& raw = Manual60K().raw;
  std::vector<uint8_t> out(raw.size());
  for (auto _ : state) {
    std::memcpy(out.data(), raw.data(), raw.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(raw.size()));
}
BENCHMARK(CopyMemory);

}  // namespace
