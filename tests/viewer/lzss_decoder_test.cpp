// The LZSS decoder: the independent vectors, the stream's corner cases, the ring's memory
// between calls and the output bound.
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "loader/byte_streams.h"
#include "tests/support/test_platform.h"
#include "platform/files.h"
#include "viewer/lzss.h"
#include "viewer_test_support.h"

namespace {

// Decodes `stream` from far memory into a buffered stream, which records exactly what was
// written, however much that is.
std::string DecodeToStream(const std::string& stream, uint32_t count, uint32_t limit = kLZSSUnbounded) {
  char* text = nullptr;
  size_t length = 0;
  FILE* sink = open_memstream(&text, &length);
  Slot source;
  source.far = FarFromBytes(stream);
  Slot destination;
  destination.stream = sink;
  LZSSDecompress(source, destination, count, SRC_MEMORY | DEST_STREAM, limit);
  std::fclose(sink);
  std::string out(text, length);
  std::free(text);
  return out;
}

// 18 literals written from position 4078 fill the ring's last 18 positions with `fill`.
void FillRingTail(char fill) {
  std::string stream;
  for (int group = 0; group < 2; ++group) stream += '\xFF' + std::string(8, fill);
  stream += '\x03' + std::string(2, fill);
  ASSERT_EQ(DecodeToStream(stream, static_cast<uint32_t>(stream.size())), std::string(18, fill));
}

class LZSSDecoder : public ::testing::Test {
 protected:
  void SetUp() override { StartTestPlatform(); }
};

struct StreamCase {
  const char* shows;
  std::string stream;
  uint32_t count;
  std::string expected;
};

TEST_F(LZSSDecoder, DecodesTheStreamCorners) {
  const std::vector<StreamCase> cases = {
      {"count 0 outputs nothing", std::string("\xFF" "AB", 3), 0, ""},
      {"count 1 takes only the flag byte", std::string("\xFF" "AB", 3), 1, ""},
      {"flag FF and eight literals", std::string("\xFF" "ABCDEFGH", 9), 9, "ABCDEFGH"},
      {"reference 00 00 gives three ring spaces", std::string("\x00\x00\x00", 3), 3, "   "},
      {"a reference repeats the byte it follows", std::string("\x01" "A\xEE\xFF", 4), 4, std::string(19, 'A')},
      {"a reference wraps from 4095 to 0", std::string("\x00\xFE\xF1", 3), 3, std::string("\x00\x00  ", 4)},
      {"a count ending inside a reference", std::string("\x01" "A\xEE\xFF", 4), 3, "A"},
      {"a short last group ends after its last item", std::string("\x07" "abc", 4), 4, "abc"},
      {"a second flag byte after eight items",
       std::string("\xFF" "ABCDEFGH" "\x02\x00\x00" "Z", 13), 13, std::string("ABCDEFGH   Z")},
  };
  for (const StreamCase& row : cases) {
    SCOPED_TRACE(row.shows);
    FillRingTail('\0');  // the tail as it is at program start, whatever ran before
    EXPECT_EQ(DecodeToStream(row.stream, row.count), row.expected);
  }
}

TEST_F(LZSSDecoder, RingTailKeepsWhatThePreviousDecodeLeft) {
  FillRingTail('Z');
  EXPECT_EQ(DecodeToStream(std::string("\x00\xFE\xF1", 3), 3), "ZZ  ");
  // The spaces below 4078 are set afresh on every call.
  EXPECT_EQ(DecodeToStream(std::string("\x00\x00\x0F", 3), 3), std::string(18, ' '));
}

TEST_F(LZSSDecoder, StopsAtTheOutputBound) {
  // A far destination: the bound holds even where the block would have room.
  FarPtr block = FarFromBytes(std::string(8, '.'));
  Slot source;
  source.far = FarFromBytes(std::string("\x01" "A\xEE\xFF", 4));
  Slot destination;
  destination.far = block;
  LZSSDecompress(source, destination, 4, SRC_MEMORY | DEST_MEMORY, 5);
  EXPECT_EQ(FarBytes(block, 8), "AAAAA...");
  EXPECT_EQ(destination.far.offset, 0u) << "the caller's slot is not moved";

  EXPECT_EQ(DecodeToStream(std::string("\xFF" "ABCDEFGH", 9), 9, 3), "ABC");
  EXPECT_EQ(DecodeToStream(std::string("\xFF" "ABCDEFGH", 9), 9, 0), "");
}

TEST_F(LZSSDecoder, DecodesTheIndependentVectorsFromAFileHandle) {
  const char* names[] = {"random", "run", "screen", "text"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const std::string streamPath = VectorPath(std::string("lzss/") + name + ".lzss");
    std::string stream;
    std::string raw;
    if (!ReadBytes(streamPath, stream) || !ReadBytes(VectorPath(std::string("lzss/") + name + ".raw"), raw))
      GTEST_FAIL() << "vectors missing in " << SHELL_VECTORS_DIR;
    // Room to spare and no bound: the stream must end exactly where the original does.
    const std::string slack(64, '\xA5');
    FarPtr block = FarFromBytes(std::string(raw.size(), '\0') + slack);
    Slot source;
    source.handle = DosOpenRead(streamPath.c_str());
    ASSERT_GE(source.handle, 0);
    Slot destination;
    destination.far = block;
    LZSSDecompress(source, destination, static_cast<uint32_t>(stream.size()), SRC_HANDLE | DEST_MEMORY,
                   kLZSSUnbounded);
    EXPECT_EQ(DosSeekCurrent(source.handle, 0), static_cast<int64_t>(stream.size())) << "every byte was taken";
    DosClose(source.handle);
    EXPECT_TRUE(FarBytes(block, static_cast<uint32_t>(raw.size())) == raw);
    EXPECT_EQ(FarBytes(FarOffsetBy(block, static_cast<uint32_t>(raw.size())), 64), slack);
  }
}

}  // namespace
