// The encoder searches a history made of the decoder's 4078 initial spaces followed by the
// input. History index h sits at ring position h mod 4096 and nothing before index 0 exists,
// so no reference ever reaches a ring position the decoder has not filled.
#include "tools/encode/lzss_encoder.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr size_t kRingBytes = 4096;
constexpr size_t kStartPosition = 4078;
constexpr size_t kShortestReference = 3;
constexpr size_t kLongestReference = 18;
constexpr size_t kHashBuckets = 1u << 16;
constexpr int kCandidatesTried = 256;  // bounds the search; longer chains rarely pay

size_t HashAt(const std::string& history, size_t at) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(history.data() + at);
  const size_t mixed = (size_t{bytes[0]} << 8) ^ (size_t{bytes[1]} << 4) ^ bytes[2] ^ (size_t{bytes[2]} << 11);
  return mixed & (kHashBuckets - 1);
}

// Chains of earlier history indexes with the same 3-byte hash, newest first.
struct MatchIndex {
  std::vector<int64_t> head = std::vector<int64_t>(kHashBuckets, -1);
  std::vector<int64_t> previous;
};

void Remember(MatchIndex& index, const std::string& history, size_t at) {
  if (at + kShortestReference > history.size()) return;
  const size_t bucket = HashAt(history, at);
  index.previous[at] = index.head[bucket];
  index.head[bucket] = static_cast<int64_t>(at);
}

struct Match {
  size_t from = 0;
  size_t length = 0;
};

Match LongestMatch(const MatchIndex& index, const std::string& history, size_t at) {
  Match best;
  if (at + kShortestReference > history.size()) return best;
  const size_t longest = std::min(kLongestReference, history.size() - at);
  int tried = 0;
  for (int64_t candidate = index.head[HashAt(history, at)];
       candidate >= 0 && at - static_cast<size_t>(candidate) <= kRingBytes && tried < kCandidatesTried;
       candidate = index.previous[static_cast<size_t>(candidate)], ++tried) {
    const size_t from = static_cast<size_t>(candidate);
    size_t length = 0;
    while (length < longest && history[from + length] == history[at + length]) ++length;
    if (length > best.length) {
      best = Match{from, length};
      if (length == longest) break;
    }
  }
  return best;
}

// Items are gathered eight to a flag byte, bit 0 first; a set bit is a literal.
struct Output {
  std::string bytes;
  size_t flagAt = 0;
  int items = 8;
};

void StartItem(Output& out, bool literal) {
  if (out.items == 8) {
    out.flagAt = out.bytes.size();
    out.bytes.push_back('\0');
    out.items = 0;
  }
  if (literal) out.bytes[out.flagAt] = static_cast<char>(out.bytes[out.flagAt] | (1 << out.items));
  ++out.items;
}

}  // namespace

std::string LZSSEncode(const std::string& raw) {
  const std::string history = std::string(kStartPosition, ' ') + raw;
  MatchIndex index;
  index.previous.assign(history.size(), -1);
  for (size_t at = 0; at < kStartPosition; ++at) Remember(index, history, at);

  Output out;
  size_t at = kStartPosition;
  while (at < history.size()) {
    const Match match = LongestMatch(index, history, at);
    if (match.length >= kShortestReference) {
      const size_t position = match.from % kRingBytes;
      StartItem(out, false);
      out.bytes.push_back(static_cast<char>(position & 0xFF));
      out.bytes.push_back(static_cast<char>(((position >> 4) & 0xF0) | (match.length - kShortestReference)));
      for (size_t k = 0; k < match.length; ++k) Remember(index, history, at + k);
      at += match.length;
    } else {
      StartItem(out, true);
      out.bytes.push_back(history[at]);
      Remember(index, history, at);
      ++at;
    }
  }
  return out.bytes;
}
