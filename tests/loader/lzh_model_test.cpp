// The LZH decoder against a plain model of its rules, kept as simple as the rules read. Every
// bit string is a stream, so random bytes give symbols and positions of every kind: copies
// that overlap their own output, wrap round the ring, or read just ahead of where they write,
// and (with the zero bits after a short stream) copies cut at the end.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "loader/lzh.h"
#include "loader/shell_streams.h"
#include "tests/support/test_platform.h"
#include "tests/loader/test_data.h"
#include "tools/encode/lzh_encoder.h"

namespace {

struct LzhModel {
  static constexpr unsigned N = 4096, F = 30, N_CHAR = 284, T = 567, R = 566;
  unsigned freq[T + 1], son[T], prnt[T + N_CHAR];
  uint8_t ring[N] = {};  // lives as long as the model, as the decoder's does
  const uint8_t* source = nullptr;
  size_t available = 0;
  uint8_t* sink = nullptr;  // where each output byte is also stored, as it is made
  size_t taken = 0;
  uint32_t remaining = 0;
  unsigned buffer = 0, count = 0;

  unsigned Bit() {
    while (count <= 8) {
      unsigned next = 0;
      if (remaining != 0) {
        next = taken < available ? source[taken] : 0;
        ++taken;
        --remaining;
      }
      buffer = (buffer | next << (8 - count)) & 0xFFFF;
      count += 8;
    }
    const unsigned bit = buffer >> 15;
    buffer = (buffer << 1) & 0xFFFF;
    --count;
    return bit;
  }
  unsigned Bits(unsigned n) {
    unsigned value = 0;
    while (n-- > 0) value = value << 1 | Bit();
    return value;
  }

  void Rebuild() {
    unsigned j = 0;
    for (unsigned i = 0; i < T; ++i)
      if (son[i] >= T) {
        freq[j] = (freq[i] + 1) / 2;
        son[j++] = son[i];
      }
    for (unsigned i = 0, k; j < T; i += 2, ++j) {
      const unsigned f = freq[j] = freq[i] + freq[i + 1];
      for (k = j - 1; f < freq[k]; --k) {}
      ++k;
      for (unsigned m = j; m > k; --m) {
        freq[m] = freq[m - 1];
        son[m] = son[m - 1];
      }
      freq[k] = f;
      son[k] = i;
    }
    for (unsigned i = 0; i < T; ++i) {
      prnt[son[i]] = i;
      if (son[i] < T) prnt[son[i] + 1] = i;
    }
  }

  void Update(unsigned c) {
    if (freq[R] == 0x8000) Rebuild();
    c = prnt[c + T];
    do {
      const unsigned k = ++freq[c];
      unsigned l = c + 1;
      if (k > freq[l]) {
        while (k > freq[++l]) {}
        --l;
        freq[c] = freq[l];
        freq[l] = k;
        const unsigned i = son[c];
        prnt[i] = l;
        if (i < T) prnt[i + 1] = l;
        const unsigned j = son[l];
        son[l] = i;
        prnt[j] = c;
        if (j < T) prnt[j + 1] = c;
        son[c] = j;
        c = l;
      }
      c = prnt[c];
    } while (c != 0);
  }

  // The upper 6 bits' code: 3 bits for 0, 4 for 1-3, 5 for 4-11, 6 for 12-23, 7 for 24-47,
  // 8 for 48-63, each the next free code of its length.
  unsigned Position() {
    static const unsigned kLengths[] = {3, 4, 4, 4, 5, 5, 5, 5, 5, 5, 5, 5};
    unsigned code = 0, length = 3, value = Bits(3);
    for (unsigned upper = 0;; ++upper) {
      const unsigned wanted = upper < 12 ? kLengths[upper] : upper < 24 ? 6 : upper < 48 ? 7 : 8;
      while (length < wanted) {
        value = value << 1 | Bit();
        code <<= 1;
        ++length;
      }
      if (value == code) return upper << 6 | Bits(6);
      ++code;
    }
  }

  void StartTree() {
    for (unsigned i = 0; i < N_CHAR; ++i) {
      freq[i] = 1;
      son[i] = i + T;
      prnt[i + T] = i;
    }
    for (unsigned i = 0, j = N_CHAR; j <= R; i += 2, ++j) {
      freq[j] = freq[i] + freq[i + 1];
      son[j] = i;
      prnt[i] = prnt[i + 1] = j;
    }
    freq[T] = 0xFFFF;
    prnt[R] = 0;
  }

  // A stream whose first symbol copies 30 bytes from position 4095, that is from ring
  // position 4066 onwards, onto themselves: it shows the ring's last 30 positions as the
  // previous decode left them.
  std::string ShowRingTail() {
    StartTree();
    std::string bits;
    for (unsigned node = prnt[283 + T]; node != R; node = prnt[node])
      bits.insert(bits.begin(), son[prnt[node]] == node ? '0' : '1');
    bits += "11111111111111";  // upper 6 bits 63 (code 11111111), then lower 6 bits 63
    std::string bytes((bits.size() + 7) / 8, '\0');
    for (size_t i = 0; i < bits.size(); ++i)
      if (bits[i] == '1') bytes[i / 8] = static_cast<char>(bytes[i / 8] | 0x80 >> (i % 8));
    return bytes;
  }

  std::string Decode(const std::string& bytes, uint32_t length, uint32_t compressedLength) {
    return Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), length, compressedLength, nullptr);
  }

  // Each byte is read from `from` when it is needed and each output byte also stored at `to`
  // as it is made, so an output over the input changes input not yet read.
  std::string Decode(const uint8_t* from, size_t size, uint32_t length, uint32_t compressedLength, uint8_t* to) {
    source = from;
    available = size;
    sink = to;
    taken = 0;
    remaining = compressedLength;
    buffer = count = 0;
    std::string out;
    if (length == 0) return out;
    StartTree();
    std::memset(ring, ' ', N - F);
    unsigned r = N - F;
    auto put = [&](uint8_t byte) {
      if (sink != nullptr) sink[out.size()] = byte;
      out += static_cast<char>(byte);
      ring[r] = byte;
      r = (r + 1) % N;
    };
    while (out.size() < length) {
      unsigned c = son[R];
      while (c < T) c = son[c + Bit()];
      c -= T;
      Update(c);
      if (c < 256) {
        put(static_cast<uint8_t>(c));
        continue;
      }
      const unsigned start = (r - Position() - 1) % N;
      for (unsigned k = 0; k < c - 253 && out.size() < length; ++k) put(ring[(start + k) % N]);
    }
    return out;
  }
};

std::string DecodeMemoryToMemory(const std::string& stream, uint32_t length, uint32_t compressedLength) {
  std::vector<uint8_t> source(stream.begin(), stream.end());
  std::vector<uint8_t> block(length + 16, 0xEE);
  Slot from;
  from.far = FarPtr{source.data(), static_cast<uint32_t>(source.size()), 0};
  Slot to;
  to.far = FarPtr{block.data(), length, 0};
  EXPECT_EQ(LZHDecompress(from, to, length, compressedLength, SRC_MEMORY | DEST_MEMORY, kShellStreams), length);
  return std::string(block.begin(), block.end());
}

std::string DecodeStreamToStream(const std::string& stream, uint32_t length, uint32_t compressedLength) {
  FILE* in = std::tmpfile();
  std::fwrite(stream.data(), 1, stream.size(), in);
  std::rewind(in);
  FILE* out = std::tmpfile();
  Slot from;
  from.stream = in;
  Slot to;
  to.stream = out;
  LZHDecompress(from, to, length, compressedLength, SRC_STREAM | DEST_STREAM, kShellStreams);
  std::fclose(in);
  std::string decoded(length, '\0');
  std::rewind(out);
  decoded.resize(std::fread(decoded.data(), 1, length, out));
  std::fclose(out);
  return decoded;
}

TEST(LzhModel, RandomStreamsDecodeAsTheRulesSay) {
  StartTestPlatform();
  LzhModel model;
  // The ring's last 30 positions start out the same in both: 30 literals written from 4066.
  const std::string prime = "\x09\x09\x09\x09\x09\x09\x09\x09\x09\x09\x09\x09";
  ASSERT_EQ(model.Decode(prime, 30, 12), DecodeMemoryToMemory(prime, 30, 12).substr(0, 30));

  uint32_t seed = 5;
  for (int round = 0; round < 24; ++round) {
    SCOPED_TRACE(round);
    const std::string stream = RandomBytes(300 + 211 * static_cast<size_t>(round), seed + round);
    // Random bits decode to about two bytes each; the length reaches past the stream's end
    // (decoded on from zero bits) in some rounds and stops short of it in others.
    const uint32_t length = static_cast<uint32_t>(stream.size()) * (round % 2 == 0 ? 3 : 1);
    const uint32_t compressed = static_cast<uint32_t>(stream.size()) - static_cast<uint32_t>(round % 4);
    const std::string expected = model.Decode(stream, length, compressed);
    ASSERT_EQ(expected.size(), length);
    if (round % 3 == 2) {
      EXPECT_EQ(DecodeStreamToStream(stream, length, compressed), expected);
    } else {
      EXPECT_EQ(DecodeMemoryToMemory(stream, length, compressed), expected + std::string(16, '\xEE'));
    }
  }
  // Noise followed by its own start 4095 bytes back: copies of 30 that read the ring one
  // ahead of where they write, the oldest bytes it holds.
  const std::string noise = RandomBytes(4095, 21);
  const std::string repeated = noise + noise.substr(0, 3000);
  const std::string packed = LzhEncode(repeated);
  const auto length = static_cast<uint32_t>(repeated.size());
  EXPECT_EQ(model.Decode(packed, length, static_cast<uint32_t>(packed.size())), repeated);
  EXPECT_EQ(DecodeMemoryToMemory(packed, length, static_cast<uint32_t>(packed.size())),
            repeated + std::string(16, '\xEE'));

  // Text taken as a stream: tens of thousands of symbols, so the tree is rebuilt on the way.
  const std::string text = SampleText(50000, 8) + RandomBytes(15000, 9);
  const std::string expected = model.Decode(text, 65000, static_cast<uint32_t>(text.size()));
  EXPECT_EQ(DecodeMemoryToMemory(text, 65000, static_cast<uint32_t>(text.size())),
            expected + std::string(16, '\xEE'));
}

// A destination over the input still to be read: the decoder writes no byte, and reads none,
// before its turn.
TEST(LzhModel, OutputOverItsOwnInput) {
  StartTestPlatform();
  LzhModel model;
  const std::string prime = "\x09\x09\x09\x09\x09\x09\x09\x09\x09\x09\x09\x09";
  ASSERT_EQ(model.Decode(prime, 30, 12), DecodeStreamToStream(prime, 30, 12));
  // Forty different bytes, a short copy from 40 back while the input is still ahead of the
  // output, then noise: literals that keep the input ahead for a while.
  const std::string forty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-*/";
  const std::string text = forty + forty.substr(0, 3) + RandomBytes(3000, 4);
  const std::string stream = LzhEncode(text);
  const auto length = static_cast<uint32_t>(text.size());
  const auto compressed = static_cast<uint32_t>(stream.size());
  for (const size_t gap : {size_t{0}, size_t{3}, size_t{64}}) {
    SCOPED_TRACE(gap);
    // The stream lies `gap` bytes after the start of the output, which soon runs over it.
    std::vector<uint8_t> shared(gap + length + stream.size(), 0xEE);
    std::memcpy(shared.data() + gap, stream.data(), stream.size());
    std::vector<uint8_t> modelled = shared;
    model.Decode(modelled.data() + gap, stream.size(), length, compressed, modelled.data());
    Slot from;
    from.far = FarPtr{shared.data() + gap, compressed, 0};
    Slot to;
    to.far = FarPtr{shared.data(), length, 0};
    EXPECT_EQ(LZHDecompress(from, to, length, compressed, SRC_MEMORY | DEST_MEMORY, kShellStreams), length);
    EXPECT_TRUE(shared == modelled);
  }
}

// Decodes into far memory leave the ring's last 30 positions as byte-by-byte decoding
// would, wherever the output ends relative to the ring's wrap.
TEST(LzhModel, RingTailAfterDecodesIntoMemory) {
  StartTestPlatform();
  LzhModel model;
  // 30 bytes written from position 4066 fill the last 30 positions, in both rings.
  const std::string prime = "\x09\x09\x09\x09\x09\x09\x09\x09\x09\x09\x09\x09";
  const std::string primed = model.Decode(prime, 30, 12);
  ASSERT_EQ(primed, DecodeStreamToStream(prime, 30, 12));
  const std::string showTail = model.ShowRingTail();
  const auto tailBytes = static_cast<uint32_t>(showTail.size());
  ASSERT_EQ(model.Decode(showTail, 30, tailBytes), primed);
  for (const size_t length : {size_t{1}, size_t{29}, size_t{31}, size_t{4065}, size_t{4090}, size_t{4096},
                              size_t{4097}, size_t{4125}, size_t{4127}, size_t{9000}}) {
    SCOPED_TRACE(length);
    const std::string raw = RandomBytes(length, static_cast<uint32_t>(length));
    const std::string packed = LzhEncode(raw);
    const auto size = static_cast<uint32_t>(length);
    EXPECT_EQ(DecodeMemoryToMemory(packed, size, static_cast<uint32_t>(packed.size())),
              raw + std::string(16, '\xEE'));
    EXPECT_EQ(model.Decode(packed, size, static_cast<uint32_t>(packed.size())), raw);
    EXPECT_EQ(DecodeStreamToStream(showTail, 30, tailBytes), model.Decode(showTail, 30, tailBytes));
  }
}

}  // namespace
