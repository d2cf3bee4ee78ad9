// LZSSDecompress from memory and from a file handle, on 60 KB of prose and on the demo's
// closing screen, a ScreenImage-sized chunk.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_data.h"
#include "bench/demo_folder.h"
#include "platform/files.h"
#include "tools/encode/lzss_encoder.h"
#include "viewer/lzss.h"

namespace {

struct LzssInput {
  std::string raw;
  std::string stream;
  std::string streamFile;  // the stream written out, for the handle source
};

LzssInput MakeInput(std::string raw, const char* fileName) {
  // The stream is written to a scratch file for the handle benchmark. If fopen fails nothing is
  // written, and DecodeLzssFromHandle then skips when it cannot open the file.
  LzssInput made{std::move(raw), {}, {}};
  made.stream = LZSSEncode(made.raw);
  made.streamFile = BenchScratchPath(fileName);
  if (FILE* file = std::fopen(made.streamFile.c_str(), "wb")) {
    std::fwrite(made.stream.data(), 1, made.stream.size(), file);
    std::fclose(file);
  }
  return made;
}

const LzssInput& Manual60K() {
  static const LzssInput input = MakeInput(ManualText(60 * 1024), "manual.lzss");
  return input;
}

const LzssInput& ClosingScreen() {
  // DemoClosingScreen returns empty when the demo does not load; raw is then empty and Finish
  // reports the skip.
  static const LzssInput input = MakeInput(DemoClosingScreen(), "endscn.lzss");
  return input;
}

Slot MemorySlot(const void* bytes, size_t size) {
  Slot slot;
  slot.far = FarPtr{static_cast<uint8_t*>(const_cast<void*>(bytes)), static_cast<uint32_t>(size), 0};
  return slot;
}

void Finish(benchmark::State& state, const LzssInput& data, const std::vector<uint8_t>& out) {
  // The empty check comes first, so an absent input is reported as missing data rather than as a
  // decoding mismatch.
  if (data.raw.empty()) state.SkipWithError("no input (is the demo built?)");
  else if (std::memcmp(out.data(), data.raw.data(), out.size()) != 0) state.SkipWithError("decoded bytes differ");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.raw.size()));
  // The ratio is 0 for an empty input, which avoids dividing by zero.
  state.counters["compressed_ratio"] = data.raw.empty() ? 0.0 : static_cast<double>(data.stream.size()) / data.raw.size();
}

void DecodeLzssFromMemory(benchmark::State& state, const LzssInput& (*input)()) {
  const LzssInput& data = input();
  std::vector<uint8_t> out(data.raw.size());
  const uint32_t count = static_cast<uint32_t>(data.stream.size());
  for (auto _ : state) {
    // Unlike LZHDecompress, this call takes the stream size before the flags and the output length
    // last.
    LZSSDecompress(MemorySlot(data.stream.data(), data.stream.size()), MemorySlot(out.data(), out.size()), count,
                   SRC_MEMORY | DEST_MEMORY, static_cast<uint32_t>(out.size()));
    benchmark::ClobberMemory();
  }
  Finish(state, data, out);
}
BENCHMARK_CAPTURE(DecodeLzssFromMemory, manual_text_60k, Manual60K);
BENCHMARK_CAPTURE(DecodeLzssFromMemory, closing_screen, ClosingScreen);

// As the viewer decodes a chunk: one read of the handle per compressed byte.
void DecodeLzssFromHandle(benchmark::State& state, const LzssInput& (*input)()) {
  const LzssInput& data = input();
  std::vector<uint8_t> out(data.raw.size());
  const uint32_t count = static_cast<uint32_t>(data.stream.size());
  // The handle is opened once, outside the timed loop, and closed only after the loop.
  const int handle = DosOpenRead(data.streamFile.c_str());
  if (handle < 0) {
    state.SkipWithError("cannot open the stream file");
    // Returning here skips Finish, so no throughput or ratio is reported.
    return;
  }
  for (auto _ : state) {
    Slot source;
    source.handle = handle;
    LZSSDecompress(source, MemorySlot(out.data(), out.size()), count, SRC_HANDLE | DEST_MEMORY,
                   static_cast<uint32_t>(out.size()));
    // Moving the handle back by count bytes, the stream's length, makes each iteration read the
    // stream from its start again.
    DosSeekCurrent(handle, -static_cast<int64_t>(count));
    benchmark::ClobberMemory();
  }
  DosClose(handle);
  Finish(state, data, out);
}
BENCHMARK_CAPTURE(DecodeLzssFromHandle, manual_text_60k, Manual60K);
BENCHMARK_CAPTURE(DecodeLzssFromHandle, closing_screen, ClosingScreen);

}  // namespace
