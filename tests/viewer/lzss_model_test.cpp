// The LZSS decoder against a plain model of the stream rules. Every byte string is a stream,
// so random bytes give references of every kind: runs that overlap their own output, copies
// that wrap round the ring, and copies that read just ahead of where they write.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "loader/byte_streams.h"
#include "tests/support/test_platform.h"
#include "viewer/lzss.h"
#include "viewer_test_support.h"

namespace {

// The rules, one byte at a time. Its ring lives as long as the model, as the decoder's does.
struct LzssModel {
  uint8_t ring[4096] = {};

  std::string Decode(const std::string& stream, uint32_t limit) {
    return Decode(reinterpret_cast<const uint8_t*>(stream.data()), stream.size(), limit, nullptr);
  }

  // Each byte is read from `source` when it is needed and each output byte also stored at
  // `sink` as it is made, so a sink over the source changes input not yet read.
  std::string Decode(const uint8_t* source, size_t count, uint32_t limit, uint8_t* sink) {
    std::memset(ring, ' ', 4078);
    unsigned r = 4078;
    unsigned flags = 0;
    size_t taken = 0;
    std::string out;
    auto take = [&](uint8_t& byte) {
      if (taken == count) return false;
      byte = source[taken++];
      return true;
    };
    auto put = [&](uint8_t byte) {
      if (sink != nullptr) sink[out.size()] = byte;
      out += static_cast<char>(byte);
      ring[r] = byte;
      r = (r + 1) % 4096;
    };
    while (out.size() < limit) {
      flags >>= 1;
      if ((flags & 0x100) == 0) {
        uint8_t flagByte;
        if (!take(flagByte)) break;
        flags = flagByte | 0xFF00u;
      }
      uint8_t i, j;
      if (flags & 1) {
        if (!take(i)) break;
        put(i);
        continue;
      }
      if (!take(i) || !take(j)) break;
      const unsigned position = i | ((j & 0xF0u) << 4);
      const unsigned length = (j & 0x0Fu) + 3;
      for (unsigned k = 0; k < length && out.size() < limit; ++k) put(ring[(position + k) % 4096]);
    }
    return out;
  }
};

std::string RandomStream(size_t size, uint32_t& seed) {
  std::string bytes(size, '\0');
  for (char& byte : bytes) {
    seed = seed * 1664525u + 1013904223u;
    byte = static_cast<char>(seed >> 24);
  }
  return bytes;
}

std::string DecodeMemoryToMemory(const std::string& stream, uint32_t blockSize, uint32_t limit) {
  std::vector<uint8_t> source(stream.begin(), stream.end());
  std::vector<uint8_t> block(blockSize + 16, 0xEE);
  Slot from;
  from.far = FarPtr{source.data(), static_cast<uint32_t>(source.size()), 0};
  Slot to;
  to.far = FarPtr{block.data(), blockSize, 0};
  LZSSDecompress(from, to, static_cast<uint32_t>(stream.size()), SRC_MEMORY | DEST_MEMORY, limit);
  return std::string(block.begin(), block.end());
}

std::string DecodeMemoryToStream(const std::string& stream, uint32_t limit) {
  char* text = nullptr;
  size_t length = 0;
  FILE* sink = open_memstream(&text, &length);
  Slot from;
  from.far = FarFromBytes(stream);
  Slot to;
  to.stream = sink;
  LZSSDecompress(from, to, static_cast<uint32_t>(stream.size()), SRC_MEMORY | DEST_STREAM, limit);
  std::fclose(sink);
  std::string out(text, length);
  std::free(text);
  FarFree(from.far);
  return out;
}

TEST(LZSSModel, RandomStreamsDecodeAsTheRulesSay) {
  StartTestPlatform();
  LzssModel model;
  // Both rings' last 18 positions start out the same: 18 literals written from 4078.
  const std::string prime = "\xFF" "ABCDEFGH" "\xFF" "IJKLMNOP" "\x03" "QR";
  ASSERT_EQ(model.Decode(prime, kLZSSUnbounded), DecodeMemoryToStream(prime, kLZSSUnbounded));

  uint32_t seed = 99;
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(round);
    const std::string stream = RandomStream(200 + 97 * static_cast<size_t>(round), seed);
    const std::string expected = model.Decode(stream, kLZSSUnbounded);
    const auto size = static_cast<uint32_t>(expected.size());
    if (round % 4 == 0) {
      EXPECT_EQ(DecodeMemoryToStream(stream, kLZSSUnbounded), expected);
    } else if (round % 4 == 1) {
      // A block of exactly the output's size, the limit at its end: nothing beyond is touched.
      EXPECT_EQ(DecodeMemoryToMemory(stream, size, size), expected + std::string(16, '\xEE'));
    } else if (round % 4 == 3) {
      // Room and limit to spare: the stream ends first, and the bytes after its output stay.
      EXPECT_EQ(DecodeMemoryToMemory(stream, size + 40, size + 40), expected + std::string(56, '\xEE'));
    } else {
      // A bigger block and a lower limit: the copy that crosses the limit is cut there.
      const uint32_t limit = size / 2 + 1;
      const std::string cut = model.Decode(stream, limit);
      ASSERT_EQ(cut.size(), limit);
      EXPECT_EQ(DecodeMemoryToMemory(stream, size, limit), cut + std::string(size - limit + 16, '\xEE'));
    }
  }
  FarHeapSetSize(kDefaultFarHeapBytes);
}

// Decodes into far memory leave the ring's last 18 positions as byte-by-byte decoding would,
// wherever the output ends relative to the ring's wrap. A reference to position 4078 of
// length 18, first thing in a stream, shows those positions as the previous call left them.
TEST(LZSSModel, RingTailAfterDecodesIntoMemory) {
  StartTestPlatform();
  LzssModel model;
  const std::string prime = "\xFF" "abcdefgh" "\xFF" "ijklmnop" "\x03" "qr";
  ASSERT_EQ(model.Decode(prime, kLZSSUnbounded), DecodeMemoryToStream(prime, kLZSSUnbounded));
  const std::string showTail("\x00\xEE\xFF", 3);
  uint32_t seed = 7;
  for (const size_t literals : {size_t{1}, size_t{17}, size_t{19}, size_t{4077}, size_t{4095}, size_t{4096},
                                size_t{4097}, size_t{4100}, size_t{4113}, size_t{4115}, size_t{9000}}) {
    SCOPED_TRACE(literals);
    const std::string bytes = RandomStream(literals, seed);
    std::string stream;
    for (size_t at = 0; at < literals; at += 8) stream += '\xFF' + bytes.substr(at, 8);
    const std::string expected = model.Decode(stream, kLZSSUnbounded);
    ASSERT_EQ(expected, bytes);
    const auto size = static_cast<uint32_t>(literals);
    EXPECT_EQ(DecodeMemoryToMemory(stream, size, size), bytes + std::string(16, '\xEE'));
    EXPECT_EQ(DecodeMemoryToStream(showTail, kLZSSUnbounded), model.Decode(showTail, kLZSSUnbounded));
  }
  FarHeapSetSize(kDefaultFarHeapBytes);
}

// A destination over the input still to be read: the decoder writes no byte, and reads none,
// before its turn.
TEST(LZSSModel, OutputOverItsOwnInput) {
  StartTestPlatform();
  LzssModel model;
  const std::string prime = "\xFF" "abcdefgh" "\xFF" "ijklmnop" "\x03" "qr";
  ASSERT_EQ(model.Decode(prime, kLZSSUnbounded), DecodeMemoryToStream(prime, kLZSSUnbounded));
  uint32_t seed = 31;
  // Four literals, then references 4 back: copies from the block while the input is still
  // ahead of the output.
  const std::string early = std::string("\x0F" "abcd" "\xEE\xF0" "\xF1\xF0" "\xF4\xF0" "\xF7\xF0", 13);
  for (const size_t gap : {size_t{0}, size_t{5}, size_t{40}}) {
    SCOPED_TRACE(gap);
    const std::string stream = (gap == 0 ? early : std::string()) + RandomStream(3000, seed);
    const std::string expected = model.Decode(stream, kLZSSUnbounded);
    const auto size = static_cast<uint32_t>(expected.size());
    // The stream lies `gap` bytes after the start of the output, which soon runs over it.
    std::vector<uint8_t> shared(gap + size + stream.size(), 0xEE);
    std::memcpy(shared.data() + gap, stream.data(), stream.size());
    std::vector<uint8_t> modelled = shared;
    const std::string wanted = model.Decode(modelled.data() + gap, stream.size(), size, modelled.data());
    Slot from;
    from.far = FarPtr{shared.data() + gap, static_cast<uint32_t>(stream.size()), 0};
    Slot to;
    to.far = FarPtr{shared.data(), size, 0};
    LZSSDecompress(from, to, static_cast<uint32_t>(stream.size()), SRC_MEMORY | DEST_MEMORY, size);
    EXPECT_TRUE(shared == modelled);
    EXPECT_FALSE(wanted.empty());
  }
}

}  // namespace
