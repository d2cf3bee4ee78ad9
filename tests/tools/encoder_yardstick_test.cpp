// Both encoders against the greedy strategy with a full search, over inputs of every size the
// formats hold and of every kind a data folder has: neither stream is ever longer than the
// greedy one, and every stream, ours and the greedy one, decodes back with the decoders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "loader/byte_streams.h"
#include "loader/lzh.h"
#include "loader/shell_streams.h"
#include "tests/support/greedy_yardstick.h"
#include "tests/support/test_platform.h"
#include "tools/encode/lzh_encoder.h"
#include "tools/encode/lzss_encoder.h"
#include "viewer/lzss.h"

namespace {

constexpr size_t kLargestInput = 65535;
constexpr size_t kTotalBytes = 4'000'000;

enum class Kind { Text, Binary, LowEntropy, LongRuns };
constexpr Kind kKinds[] = {Kind::Text, Kind::Binary, Kind::LowEntropy, Kind::LongRuns};

const char* NameOf(Kind kind) {
  switch (kind) {
    case Kind::Text: return "text";
    case Kind::Binary: return "binary";
    case Kind::LowEntropy: return "low-entropy";
    case Kind::LongRuns: return "long runs";
  }
  return "?";
}

std::string MakeInput(Kind kind, size_t size, std::mt19937& random) {
  static const char* const kWords[] = {"the", "game", "press", "menu", "of", "and", "to", "your", "army", "castle",
                                       "a", "turn", "is", "river", "gold", "ESC", "page", "order", "winter", "ships"};
  std::string bytes;
  switch (kind) {
    case Kind::Text: {
      size_t column = 0;
      while (bytes.size() < size) {
        const std::string word = kWords[random() % std::size(kWords)];
        if (column + word.size() > 70) {
          bytes += "\r\n";
          column = 0;
        }
        bytes += word + ' ';
        column += word.size() + 1;
      }
      break;
    }
    case Kind::Binary:
      while (bytes.size() < size) bytes.push_back(static_cast<char>(random()));
      break;
    case Kind::LowEntropy: {
      // A few byte values, each half as likely as the one before.
      std::geometric_distribution<int> rank(0.5);
      const uint8_t base = static_cast<uint8_t>(random());
      while (bytes.size() < size) bytes.push_back(static_cast<char>(base + std::min(rank(random), 15) * 17));
      break;
    }
    case Kind::LongRuns: {
      std::geometric_distribution<size_t> runLength(0.01);
      while (bytes.size() < size) {
        bytes.append(1 + runLength(random), static_cast<char>(random() % 4));
        for (size_t n = random() % 6; n > 0; --n) bytes.push_back(static_cast<char>(random()));
      }
      break;
    }
  }
  bytes.resize(size);
  return bytes;
}

// A stream is read as a buffered stream, which has no 64 KB segment to end; the output goes to
// memory with a guard behind it, so that a stream that runs long shows.
struct Decoded {
  std::string bytes;
  bool guardIntact = true;
};

constexpr size_t kGuardBytes = 64;
constexpr char kUntouched = '\xA5';

template <typename Decode>
Decoded DecodeWith(const std::string& stream, size_t length, Decode decode) {
  std::string buffer(length + kGuardBytes, kUntouched);
  std::string input = stream;
  Slot source;
  source.stream = fmemopen(input.data(), input.size() + (input.empty() ? 1 : 0), "rb");
  Slot destination;
  destination.far = FarPtr{reinterpret_cast<uint8_t*>(buffer.data()), static_cast<uint32_t>(buffer.size()), 0};
  decode(source, destination);
  std::fclose(source.stream);
  Decoded decoded;
  decoded.bytes = buffer.substr(0, length);
  decoded.guardIntact = buffer.substr(length) == std::string(kGuardBytes, kUntouched);
  return decoded;
}

Decoded DecodeLzh(const std::string& stream, size_t length) {
  return DecodeWith(stream, length, [&](Slot source, Slot destination) {
    LZHDecompress(source, destination, static_cast<uint32_t>(length), static_cast<uint32_t>(stream.size()),
                  SRC_STREAM | DEST_MEMORY, kShellStreams);
  });
}

Decoded DecodeLzss(const std::string& stream, size_t length) {
  return DecodeWith(stream, length, [&](Slot source, Slot destination) {
    LZSSDecompress(source, destination, static_cast<uint32_t>(stream.size()), SRC_STREAM | DEST_MEMORY,
                   kLZSSUnbounded);
  });
}

void ExpectDecodes(const Decoded& decoded, const std::string& raw, const char* what) {
  EXPECT_TRUE(decoded.bytes == raw) << what << " does not decode back";
  EXPECT_TRUE(decoded.guardIntact) << what << " writes past the end";
}

// Sizes drawn evenly on a log scale, so that small inputs are as well covered as large ones,
// and the edges of both.
std::vector<size_t> InputSizes(std::mt19937& random) {
  std::vector<size_t> sizes = {1, 2, 3, 4, 18, 19, 30, 31, 4096, 4097, kLargestInput};
  std::uniform_real_distribution<double> exponent(0.0, std::log(static_cast<double>(kLargestInput) + 1));
  size_t total = 0;
  for (const size_t size : sizes) total += size;
  while (total < kTotalBytes) {
    const size_t size = std::clamp<size_t>(static_cast<size_t>(std::exp(exponent(random))), 1, kLargestInput);
    sizes.push_back(size);
    total += size;
  }
  return sizes;
}

TEST(Encoders, NeverLongerThanTheGreedyFullSearchAndDecodeBack) {
  StartTestPlatform();
  std::mt19937 random(20261213);
  const std::vector<size_t> sizes = InputSizes(random);
  for (size_t index = 0; index < sizes.size(); ++index) {
    const Kind kind = kKinds[index % std::size(kKinds)];
    const std::string raw = MakeInput(kind, sizes[index], random);
    SCOPED_TRACE(std::string(NameOf(kind)) + ", " + std::to_string(raw.size()) + " bytes, input " +
                 std::to_string(index));

    const std::string lzss = LZSSEncode(raw);
    const std::string lzssGreedy = LZSSEncodeItems(raw, GreedyYardstick(raw, kLzssRing));
    EXPECT_LE(lzss.size(), lzssGreedy.size()) << "LZSS";
    ExpectDecodes(DecodeLzss(lzss, raw.size()), raw, "the LZSS stream");
    ExpectDecodes(DecodeLzss(lzssGreedy, raw.size()), raw, "the greedy LZSS stream");

    const std::string lzh = LzhEncode(raw);
    const std::string lzhGreedy = LzhEncodeItems(raw, GreedyYardstick(raw, kLzhRing));
    EXPECT_LE(lzh.size(), lzhGreedy.size()) << "LZH";
    ExpectDecodes(DecodeLzh(lzh, raw.size()), raw, "the LZH stream");
    ExpectDecodes(DecodeLzh(lzhGreedy, raw.size()), raw, "the greedy LZH stream");
    if (HasFailure()) break;  // one input's account is enough to go on
  }
}

}  // namespace
