// The encoder searches a history made of the decoder's 4078 initial spaces followed by the
// input. History index h sits at ring position h mod 4096 and nothing before index 0 exists,
// so no reference ever reaches a ring position the decoder has not filled.
//
// A literal costs its byte and a copy two, whatever its length or distance, and each item a
// bit of a flag byte: 9 and 17 bits. The stream's length is those bits rounded up to whole
// bytes, so the parse of fewest bits (a shortest path over the input positions) is also a
// parse of fewest bytes.
#include "tools/encode/lzss_encoder.h"

#include <cstdint>
#include <limits>
#include <vector>

#include "tools/encode/copy_table.h"

namespace {

constexpr size_t kRingBytes = 4096;
constexpr size_t kStartPosition = 4078;
constexpr size_t kShortestReference = 3;
constexpr size_t kLongestReference = 18;
constexpr int kItemsPerFlag = 8;

// Items are gathered eight to a flag byte, bit 0 first; a set bit is a literal.
struct Output {
  std::string bytes;
  size_t flagAt = 0;
  int items = kItemsPerFlag;
};

void StartItem(Output& out, bool literal) {
  if (out.items == kItemsPerFlag) {
    out.flagAt = out.bytes.size();
    out.bytes.push_back('\0');
    out.items = 0;
  }
  if (literal) out.bytes[out.flagAt] = static_cast<char>(out.bytes[out.flagAt] | (1 << out.items));
  ++out.items;
}

constexpr uint32_t kLiteralBits = 9;
constexpr uint32_t kCopyBits = 17;

// The items of the shortest parse, in order.
LzParse ShortestParse(const CopyTable& copies, size_t inputBytes) {
  struct Step {
    uint32_t bits = std::numeric_limits<uint32_t>::max();
    uint32_t length = 0;  // of the item that reached here: 1 for a literal
  };
  std::vector<Step> steps(inputBytes + 1);
  steps[0].bits = 0;
  for (size_t at = 0; at < inputBytes; ++at) {
    const uint32_t here = steps[at].bits;
    if (here + kLiteralBits < steps[at + 1].bits) steps[at + 1] = Step{here + kLiteralBits, 1};
    const size_t longest = copies.Longest(kStartPosition + at).length;
    for (size_t length = kShortestReference; length <= longest; ++length) {
      Step& to = steps[at + length];
      if (here + kCopyBits < to.bits) to = Step{here + kCopyBits, static_cast<uint32_t>(length)};
    }
  }
  LzParse parse;
  for (size_t at = inputBytes; at > 0;) {
    const auto length = static_cast<uint16_t>(steps[at].length);
    at -= length;
    // The nearest copy of the longest length here is also a copy of every shorter length.
    const uint16_t distance = length == 1 ? 0 : copies.Longest(kStartPosition + at).distance;
    parse.push_back(LzItem{length, distance});
  }
  return {parse.rbegin(), parse.rend()};
}

}  // namespace

std::string LZSSEncodeItems(const std::string& raw, const LzParse& items) {
  Output out;
  size_t at = 0;
  for (const LzItem& item : items) {
    if (item.length == 1) {
      StartItem(out, true);
      out.bytes.push_back(raw[at]);
    } else {
      const size_t position = (kStartPosition + at - item.distance) % kRingBytes;
      StartItem(out, false);
      out.bytes.push_back(static_cast<char>(position & 0xFF));
      out.bytes.push_back(static_cast<char>(((position >> 4) & 0xF0) | (item.length - kShortestReference)));
    }
    at += item.length;
  }
  return out.bytes;
}

std::string LZSSEncode(const std::string& raw) {
  const std::string history = std::string(kStartPosition, ' ') + raw;
  const CopyTable copies(history, kStartPosition, kRingBytes, kLongestReference);
  return LZSSEncodeItems(raw, ShortestParse(copies, raw.size()));
}
