// Our LZSS encoder against the viewer's decoder: every input comes back, with a ring tail the
// encoder cannot know about.
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "loader/byte_streams.h"
#include "tests/support/test_platform.h"
#include "tools/encode/lzss_encoder.h"
#include "viewer/lzss.h"
#include "viewer_test_support.h"

namespace {

// Decodes memory to memory with room to spare, so a stream that runs long shows.
std::string Decode(const std::string& stream, size_t expectedSize) {
  const size_t capacity = expectedSize + 64;
  FarPtr block = FarFromBytes(std::string(capacity, '\xA5'));
  Slot source;
  source.far = FarFromBytes(stream);
  Slot destination;
  destination.far = block;
  LZSSDecompress(source, destination, static_cast<uint32_t>(stream.size()), SRC_MEMORY | DEST_MEMORY,
                 kLZSSUnbounded);
  return FarBytes(block, static_cast<uint32_t>(capacity));
}

// Leaves the ring's last 18 positions holding bytes no stream of ours may rely on.
void SpoilRingTail() {
  std::string stream;
  for (int group = 0; group < 2; ++group) stream += '\xFF' + std::string(8, '\x5A');
  stream += '\x03' + std::string(2, '\x5A');
  Decode(stream, 18);
}

std::string RandomBytes(size_t count, unsigned seed, int alphabet) {
  std::mt19937 generator(seed);
  std::uniform_int_distribution<int> pick(0, alphabet - 1);
  std::string bytes;
  for (size_t i = 0; i < count; ++i) bytes.push_back(static_cast<char>(pick(generator)));
  return bytes;
}

struct RoundTrip {
  const char* shows;
  std::string raw;
};

TEST(LZSSEncoder, EveryInputDecodesBackExactly) {
  std::string prose;
  while (prose.size() < 20000) prose += "The quick brown fox jumps over the lazy dog. ";
  std::string screen;
  for (int cell = 0; cell < 2000; ++cell) screen += std::string(1, static_cast<char>('A' + cell % 7)) + '\x1E';
  const std::vector<RoundTrip> cases = {
      {"nothing", ""},
      {"one byte", "x"},
      {"spaces the ring already holds", std::string(5000, ' ')},
      {"zeros, which the unwritten ring tail may or may not hold", std::string(5000, '\0')},
      {"zeros after a little text", "abc" + std::string(3000, '\0') + "abc"},
      {"prose longer than the ring", prose},
      {"cells of a screen", screen},
      {"random bytes", RandomBytes(30000, 7, 256)},
      {"random bytes of a small alphabet", RandomBytes(30000, 11, 3)},
  };
  for (const RoundTrip& row : cases) {
    SCOPED_TRACE(row.shows);
    StartTestPlatform();
    SpoilRingTail();
    const std::string stream = LZSSEncode(row.raw);
    const std::string decoded = Decode(stream, row.raw.size());
    EXPECT_TRUE(decoded.compare(0, row.raw.size(), row.raw) == 0);
    EXPECT_EQ(decoded.substr(row.raw.size()), std::string(64, '\xA5')) << "written past the end";
  }
}

TEST(LZSSEncoder, RepeatsBecomeReferences) {
  StartTestPlatform();
  // 18 bytes a reference, two bytes each, one flag byte per eight items.
  EXPECT_LE(LZSSEncode(std::string(4000, ' ')).size(), 4000u / 18 * 2 + 4000u / 18 / 8 + 4);
  std::string prose;
  while (prose.size() < 20000) prose += "The quick brown fox jumps over the lazy dog. ";
  EXPECT_LT(LZSSEncode(prose).size(), prose.size() / 5);
}

}  // namespace
