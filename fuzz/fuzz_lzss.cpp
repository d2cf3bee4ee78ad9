// The LZSS decoder on any stream with any count and output bound, memory to memory; and, when
// the first byte says so, our encoder's output of the input decoded back to the input.
#include <cstring>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "platform/headless.h"
#include "platform/start.h"
#include "tools/encode/lzss_encoder.h"
#include "viewer/lzss.h"

namespace {

constexpr uint32_t kMostBlock = 0x10000 + 0x100;
constexpr uint32_t kMostSmallBlock = 0x1000;
constexpr uint32_t kMostLie = 0x30000;
constexpr uint32_t kSlack = 32;  // more than the longest reference
constexpr uint8_t kUntouched = 0xEE;

FarPtr FarOver(std::vector<uint8_t>& bytes) {
  return FarPtr{bytes.empty() ? nullptr : bytes.data(), static_cast<uint32_t>(bytes.size()), 0};
}

void DecodeAnything(FuzzInput& in, uint8_t shape) {
  // Mostly small blocks, which run fast; now and then up to past a segment's end.
  const uint32_t blockBytes = TakeU32(in) % ((shape & 0x10) ? kMostBlock : kMostSmallBlock);
  uint32_t count = TakeU32(in);
  std::vector<uint8_t> stream(in.data + in.used, in.data + in.size);
  // Honest, or lying by up to a few segments (past the stream the source reads zeros, and
  // an unbounded decode of four billion of them would only take time).
  const uint32_t lieRoom = (shape & 2) ? 1 : ((shape & 0x10) ? kMostLie : kMostSmallBlock);
  count %= static_cast<uint32_t>(stream.size() + lieRoom);
  // Bounded by the block, as the library loader bounds it, or unbounded into a block that
  // drops what falls past it.
  const uint32_t limit = (shape & 4) ? blockBytes : kLZSSUnbounded;
  // Room past the block, so a write past a bound would show.
  std::vector<uint8_t> output(blockBytes + kSlack, kUntouched);
  Slot source;
  source.far = FarOver(stream);
  Slot destination;
  destination.far = FarOver(output);
  LZSSDecompress(source, destination, count, SRC_MEMORY | DEST_MEMORY, limit);
  if (limit != kLZSSUnbounded)
    for (uint32_t i = blockBytes; i < output.size(); ++i)
      FuzzRequire(output[i] == kUntouched, "nothing is written past the output bound");
}

void RoundTrip(FuzzInput& in) {
  const std::string raw = TakeRest(in);
  const std::string packed = LZSSEncode(raw);
  std::vector<uint8_t> stream(packed.begin(), packed.end());
  std::vector<uint8_t> output(raw.size() + 1, kUntouched);
  Slot source;
  source.far = FarOver(stream);
  Slot destination;
  destination.far = FarOver(output);
  LZSSDecompress(source, destination, static_cast<uint32_t>(stream.size()), SRC_MEMORY | DEST_MEMORY,
                 kLZSSUnbounded);
  FuzzRequire(std::memcmp(output.data(), raw.data(), raw.size()) == 0, "a round trip gives the input back");
  FuzzRequire(output[raw.size()] == kUntouched, "a round trip writes nothing more");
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
