// The LZH decoder on any stream with any lengths, memory to memory; and, when the first byte
// says so, our encoder's output of the input decoded back to the input.
#include <cstring>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "loader/lzh.h"
#include "loader/shell_streams.h"
#include "platform/headless.h"
#include "platform/stop.h"
#include "platform/start.h"
#include "tools/encode/lzh_encoder.h"

namespace {

// Past the end of one 64 KB segment, so a run that leaves it is exercised too.
constexpr uint32_t kMostOutput = 0x10000 + 0x100;
constexpr uint32_t kMostShortOutput = 0x1000;
constexpr uint32_t kSlack = 32;  // more than the longest copy
constexpr uint8_t kUntouched = 0xEE;
// The words a caller might pass: memory to memory, no destination, an unknown source, and the
// handle source that the shell refuses (it ends the run).
constexpr uint16_t kTypeWords[] = {SRC_MEMORY | DEST_MEMORY, SRC_MEMORY, 0x0003 | DEST_MEMORY,
                                   SRC_HANDLE | DEST_MEMORY};

FarPtr FarOver(std::vector<uint8_t>& bytes) {
  return FarPtr{bytes.empty() ? nullptr : bytes.data(), static_cast<uint32_t>(bytes.size()), 0};
}

void DecodeAnything(FuzzInput& in, uint8_t shape) {
  // Mostly short outputs, which run fast; now and then up to past a segment's end.
  const uint32_t uncompressed = TakeU32(in) % ((shape & 0x10) ? kMostOutput : kMostShortOutput);
  uint32_t compressed = TakeU32(in);
  std::vector<uint8_t> stream(in.data + in.used, in.data + in.size);
  if (shape & 2) compressed %= static_cast<uint32_t>(stream.size() + 1);  // honest, else it may lie
  const uint16_t type = kTypeWords[(shape >> 2) & 3];
  // Room past the bytes asked for, so a copy that runs over the end would show.
  std::vector<uint8_t> output(uncompressed + kSlack, kUntouched);
  Slot source;
  source.far = FarOver(stream);
  Slot destination;
  destination.far = FarOver(output);
  try {
    const uint32_t written = LZHDecompress(source, destination, uncompressed, compressed, type, kShellStreams);
    FuzzRequire(written == uncompressed, "the count written is UncompressedLength");
  } catch (const Stop& stop) {
    FuzzRequire(type == (SRC_HANDLE | DEST_MEMORY) && stop.kind() == StopKind::RefusedStream,
                "only the handle source stops the run");
  }
  for (uint32_t i = uncompressed; i < output.size(); ++i)
    FuzzRequire(output[i] == kUntouched, "nothing is written past UncompressedLength");
}

void RoundTrip(FuzzInput& in) {
  const std::string raw = TakeRest(in);
  const std::string packed = LzhEncode(raw);
  std::vector<uint8_t> stream(packed.begin(), packed.end());
  std::vector<uint8_t> output(raw.size());
  Slot source;
  source.far = FarOver(stream);
  Slot destination;
  destination.far = FarOver(output);
  const uint32_t written = LZHDecompress(source, destination, static_cast<uint32_t>(raw.size()),
                                         static_cast<uint32_t>(stream.size()), SRC_MEMORY | DEST_MEMORY,
                                         kShellStreams);
  FuzzRequire(written == raw.size(), "a round trip writes every byte");
  FuzzRequire(raw.empty() || std::memcmp(output.data(), raw.data(), raw.size()) == 0,
              "a round trip gives the input back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PlatformStart(HeadlessBackend());
  FuzzInput in{data, size, 0};
  const uint8_t shape = TakeByte(in);
  if (shape & 1)
    RoundTrip(in);
  else
    DecodeAnything(in, shape);
  return 0;
}
