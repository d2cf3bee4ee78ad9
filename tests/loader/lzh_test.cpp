// The LZH decoder: known answers, streams from an independent encoder, and round trips
// through our own encoder.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "loader/bload.h"
#include "loader/lzh.h"
#include "loader/shell_streams.h"
#include "tests/support/test_platform.h"
#include "platform/stop.h"
#include "tests/loader/temp_folder.h"
#include "tests/loader/test_data.h"
#include "tools/encode/lzh_encoder.h"

namespace {

class Lzh : public ::testing::Test {
 protected:
  void SetUp() override {
    StartTestPlatform();
  }
  // Releases the blocks a case left to the caller, as the program's end would.
  void TearDown() override { FarHeapSetSize(kDefaultFarHeapBytes); }
};

constexpr uint8_t kUntouched = 0xEE;
constexpr size_t kGuardBytes = 64;

struct Decoded {
  uint32_t count = 0;
  std::string bytes;  // the UncompressedLength bytes of the block
  bool guardIntact = true;
  long taken = 0;     // bytes taken from a stream source
};

// Decodes memory to memory into a block of exactly `length` bytes, followed by guard bytes
// that belong to no block.
Decoded DecodeFromMemory(const std::string& stream, uint32_t length, uint32_t compressedLength) {
  std::vector<uint8_t> source(stream.begin(), stream.end());
  std::vector<uint8_t> buffer(length + kGuardBytes, kUntouched);
  Slot from;
  from.far = FarPtr{source.data(), static_cast<uint32_t>(source.size()), 0};
  Slot to;
  to.far = FarPtr{buffer.data(), length, 0};
  Decoded decoded;
  decoded.count = LZHDecompress(from, to, length, compressedLength, SRC_MEMORY | DEST_MEMORY, kShellStreams);
  decoded.bytes.assign(buffer.begin(), buffer.begin() + length);
  for (size_t i = length; i < buffer.size(); ++i) decoded.guardIntact = decoded.guardIntact && buffer[i] == kUntouched;
  return decoded;
}

// Decodes from a buffered stream, which has no segment to end, and notes how many bytes the
// decoder took from it.
Decoded DecodeFromStream(const std::string& stream, uint32_t length, uint32_t compressedLength) {
  FILE* file = std::tmpfile();
  std::fwrite(stream.data(), 1, stream.size(), file);
  std::rewind(file);
  std::vector<uint8_t> buffer(length + kGuardBytes, kUntouched);
  Slot from;
  from.stream = file;
  Slot to;
  to.far = FarPtr{buffer.data(), length, 0};
  Decoded decoded;
  decoded.count = LZHDecompress(from, to, length, compressedLength, SRC_STREAM | DEST_MEMORY, kShellStreams);
  decoded.taken = std::ftell(file);
  std::fclose(file);
  decoded.bytes.assign(buffer.begin(), buffer.begin() + length);
  for (size_t i = length; i < buffer.size(); ++i) decoded.guardIntact = decoded.guardIntact && buffer[i] == kUntouched;
  return decoded;
}

long BytesTakenFromStream(const std::string& stream, uint32_t length, uint32_t compressedLength) {
  return DecodeFromStream(stream, length, compressedLength).taken;
}

// Answers that come from the decoding rules alone, so our encoder cannot have shaped them.
TEST_F(Lzh, KnownAnswers) {
  struct Row {
    const char* what;
    uint32_t length;
    uint32_t compressedLength;
    std::string stream;
    std::string expected;
  };
  const Row rows[] = {
      {"zero bits alone", 1, 0, "", "8"},
      {"the source is not read when the count is 0", 1, 0, "\xFF\xFF", "8"},
      {"all one bits", 1, 2, "\xFF\xFF", "7"},
      {"one byte", 1, 1, "\x09", "A"},
      {"the longest copy, from the spaces before the start", 30, 1, "\xE3", std::string(30, ' ')},
      {"a copy cut at the end", 29, 1, "\xE3", std::string(29, ' ')},
  };
  for (const Row& row : rows) {
    const Decoded decoded = DecodeFromMemory(row.stream, row.length, row.compressedLength);
    EXPECT_EQ(decoded.bytes, row.expected) << row.what;
    EXPECT_EQ(decoded.count, row.length) << row.what;
    EXPECT_TRUE(decoded.guardIntact) << row.what;
  }
}

TEST_F(Lzh, NothingToProduceReadsAndWritesNothing) {
  const Decoded decoded = DecodeFromMemory("\x09", 0, 1);
  EXPECT_EQ(decoded.count, 0u);
  EXPECT_TRUE(decoded.guardIntact);
  EXPECT_EQ(BytesTakenFromStream("\x09\x09", 0, 2), 0);
}

// Whatever the stream holds, no byte beyond the count is taken; zero bits follow instead.
TEST_F(Lzh, TakesAtMostCompressedLengthBytes) {
  const std::string text = SampleText(3000);
  const std::string stream = LzhEncode(text);
  EXPECT_EQ(BytesTakenFromStream(stream, 3000, 0), 0);
  EXPECT_EQ(BytesTakenFromStream(stream, 3000, 5), 5);
  EXPECT_EQ(BytesTakenFromStream(stream, 3000, static_cast<uint32_t>(stream.size())),
            static_cast<long>(stream.size()));
  EXPECT_EQ(BytesTakenFromStream(stream + "junk after the stream", 3000, static_cast<uint32_t>(stream.size())),
            static_cast<long>(stream.size()));
}

// A stream cut short decodes on from zero bits to exactly UncompressedLength bytes, and the
// block's neighbours are never written.
TEST_F(Lzh, TruncatedStreamsFillExactlyTheBlock) {
  const std::string text = SampleText(20000, 3);
  const std::string stream = LzhEncode(text);
  for (const size_t kept : {size_t{0}, size_t{1}, stream.size() / 2, stream.size() - 1}) {
    const Decoded decoded = DecodeFromMemory(stream.substr(0, kept), 20000, static_cast<uint32_t>(kept));
    EXPECT_EQ(decoded.count, 20000u) << kept;
    EXPECT_TRUE(decoded.guardIntact) << kept;
    if (kept == stream.size() / 2) {
      EXPECT_EQ(decoded.bytes.substr(0, 2000), text.substr(0, 2000)) << "what came before the cut";
    }
  }
}

// The shell takes its source from memory; a file handle as source is refused, unless there is
// nothing to read from it.
TEST_F(Lzh, TypeWords) {
  const std::string text = SampleText(500);
  EXPECT_EQ(DecodeFromMemory(LzhEncode(text), 500, 1000).bytes, text) << "0x0404";

  uint8_t out[4] = {};
  Slot handle;
  handle.handle = 0;
  Slot to;
  to.far = FarPtr{out, 1, 0};
  EXPECT_EQ(LZHDecompress(handle, to, 1, 0, 0x0401, kShellStreams), 1u)
      << "no compressed bytes: the handle is not read";
  EXPECT_EQ(out[0], '8');
  EXPECT_EQ(HeadlessStdout(), "");

  try {
    LZHDecompress(handle, to, 1, 1, 0x0401, kShellStreams);
    ADD_FAILURE() << "a handle source was read";
  } catch (const Stop& stop) {
    EXPECT_EQ(stop.kind(), StopKind::RefusedStream);
    EXPECT_EQ(stop.message(), "WritePtr - unsupported ptr type\n");
  }
}

TEST_F(Lzh, RoundTripsThroughOurEncoder) {
  struct Row {
    const char* what;
    std::string raw;
  };
  const Row rows[] = {
      {"one byte", "x"},
      {"two bytes", std::string("\x00\xFF", 2)},
      {"spaces only, copied from before the start", std::string(100, ' ')},
      {"one byte repeated: copies of the last byte", std::string(1000, 'a')},
      {"a short text", "Press ESC to return to the menu.\r\n"},
      {"a document", SampleText(12000)},
      {"noise", RandomBytes(8192, 1)},
      // Noise is nearly all literals: far more than 32,485 symbols, so the tree is rebuilt.
      {"past the tree rebuild", RandomBytes(40000, 2)},
      {"past the tree rebuild, mixed", SampleText(30000, 5) + RandomBytes(30000, 6)},
      {"the largest file, text", SampleText(65535, 11)},
      {"the largest file, mixed: three rebuilds", SampleText(20000, 13) + RandomBytes(45535, 14)},
      // Its stream is longer than a segment, so only a stream source can hold it.
      {"the largest file, noise", RandomBytes(65535, 12)},
  };
  for (const Row& row : rows) {
    const std::string stream = LzhEncode(row.raw);
    const uint32_t length = static_cast<uint32_t>(row.raw.size());
    const uint32_t compressed = static_cast<uint32_t>(stream.size());
    const Decoded decoded = stream.size() <= 0x10000 ? DecodeFromMemory(stream, length, compressed)
                                                     : DecodeFromStream(stream, length, compressed);
    EXPECT_EQ(decoded.count, row.raw.size()) << row.what;
    EXPECT_TRUE(decoded.bytes == row.raw) << row.what;
    EXPECT_TRUE(decoded.guardIntact) << row.what;
  }
  EXPECT_LT(LzhEncode(SampleText(65535, 11)).size(), 65535u / 3) << "text should compress well";
}

TEST_F(Lzh, MakesCmp1Files) {
  const std::string raw = SampleText(1000);
  const std::string file = LzhMakeCmp1File(raw);
  const std::string stream = LzhEncode(raw);
  const std::string header("CMP1\x02\x00\xE8\x03\x00\x00", 10);
  EXPECT_EQ(file.substr(0, 10), header);
  const uint32_t compressed = static_cast<uint8_t>(file[10]) | static_cast<uint8_t>(file[11]) << 8 |
                              static_cast<uint8_t>(file[12]) << 16 | static_cast<uint8_t>(file[13]) << 24;
  EXPECT_EQ(compressed, stream.size());
  EXPECT_EQ(file.substr(14), stream);
}

// Streams from an independent encoder, decoded directly and through BLoad.
TEST_F(Lzh, IndependentVectors) {
  const std::filesystem::path folder = std::filesystem::path(SHELL_VECTORS_DIR) / "lzh";
  ASSERT_TRUE(std::filesystem::is_directory(folder)) << "no LZH vectors in " << folder;
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".cmp") continue;
    std::filesystem::path rawPath = entry.path();
    rawPath.replace_extension(".raw");
    const std::string name = entry.path().filename().string();
    const std::string file = ReadFile(entry.path().string());
    const std::string raw = ReadFile(rawPath.string());
    ASSERT_GE(file.size(), 14u) << name;
    ASSERT_EQ(file.substr(0, 6), std::string("CMP1\x02\x00", 6)) << name;
    const auto little32 = [&file](size_t at) {
      return static_cast<uint32_t>(static_cast<uint8_t>(file[at]) | static_cast<uint8_t>(file[at + 1]) << 8 |
                                   static_cast<uint8_t>(file[at + 2]) << 16 |
                                   static_cast<uint32_t>(static_cast<uint8_t>(file[at + 3])) << 24);
    };
    const uint32_t length = little32(6);
    ASSERT_EQ(length, raw.size()) << name;

    const Decoded decoded = DecodeFromMemory(file.substr(14), length, little32(10));
    EXPECT_TRUE(decoded.bytes == raw) << name << " decoded directly";
    EXPECT_EQ(decoded.count, length) << name;

    StartTestPlatform();
    FarPtr block;
    EXPECT_EQ(BLoad(entry.path().c_str(), block), length) << name;
    ASSERT_FALSE(FarIsNull(block)) << name;
    EXPECT_EQ(block.size, length) << name;
    EXPECT_TRUE(std::string(reinterpret_cast<const char*>(block.block), block.size) == raw) << name << " via BLoad";
    ++checked;
  }
  EXPECT_GE(checked, 1) << "no .cmp files in " << folder;
}

}  // namespace
