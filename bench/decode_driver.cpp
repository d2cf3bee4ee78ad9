// Decodes one input once, for counting instructions under callgrind:
//   decode_driver lzh|lzss manual|lowred|screen
// Collect only inside MeasuredDecode (--collect-atstart=no --toggle-collect='*MeasuredDecode*'),
// which makes the one decoder call, and divide by the output bytes this prints.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_data.h"
#include "bench/demo_folder.h"
#include "loader/lzh.h"
#include "loader/shell_streams.h"
#include "tools/encode/lzh_encoder.h"
#include "tools/encode/lzss_encoder.h"
#include "viewer/lzss.h"

namespace {

std::string Input(const char* which) {
  if (std::strcmp(which, "manual") == 0) return ManualText(60 * 1024);
  if (std::strcmp(which, "lowred") == 0) return LowRedundancyText(64 * 1024);
  if (std::strcmp(which, "screen") == 0) return DemoClosingScreen();
  return {};
}

Slot MemorySlot(const void* bytes, size_t size) {
  Slot slot;
  slot.far = FarPtr{static_cast<uint8_t*>(const_cast<void*>(bytes)), static_cast<uint32_t>(size), 0};
  return slot;
}

// Kept out of line, so that callgrind can count this call alone (loading the demo's closing
// screen decodes LZSS too).
[[gnu::noinline]] void MeasuredDecode(bool lzh, const std::string& stream, std::vector<uint8_t>& out) {
  const auto length = static_cast<uint32_t>(out.size());
  const auto count = static_cast<uint32_t>(stream.size());
  if (lzh)
    LZHDecompress(MemorySlot(stream.data(), stream.size()), MemorySlot(out.data(), out.size()), length, count,
                  SRC_MEMORY | DEST_MEMORY, kShellStreams);
  else
    LZSSDecompress(MemorySlot(stream.data(), stream.size()), MemorySlot(out.data(), out.size()), count,
                   SRC_MEMORY | DEST_MEMORY, length);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: decode_driver lzh|lzss manual|lowred|screen\n");
    return 2;
  }
  const std::string raw = Input(argv[2]);
  if (raw.empty()) {
    std::fprintf(stderr, "decode_driver: no input '%s'\n", argv[2]);
    return 2;
  }
  const bool lzh = std::strcmp(argv[1], "lzh") == 0;
  const std::string stream = lzh ? LzhEncode(raw) : LZSSEncode(raw);
  std::vector<uint8_t> out(raw.size());
  MeasuredDecode(lzh, stream, out);
  if (std::memcmp(out.data(), raw.data(), raw.size()) != 0) {
    std::fprintf(stderr, "decode_driver: decoded bytes differ\n");
    return 1;
  }
  std::printf("%zu output bytes from %zu compressed\n", raw.size(), stream.size());
  return 0;
}
