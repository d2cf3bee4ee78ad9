// Every earlier place whose first three bytes hash alike is tried, nearest first: a chain of
// places per hash, walked until it leaves the window. Nothing is skipped, so the copy found is
// the longest there is.
#include "tests/support/greedy_yardstick.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr size_t kWindow = 4096;
constexpr size_t kShortestCopy = 3;

constexpr size_t kKeys = 1u << 16;

size_t Key(const std::string& text, size_t at) {
  const size_t bytes = static_cast<uint8_t>(text[at]) << 16 | static_cast<uint8_t>(text[at + 1]) << 8 |
                       static_cast<uint8_t>(text[at + 2]);
  return (bytes * 2654435761u >> 8) % kKeys;
}

}  // namespace

LzParse GreedyYardstick(const std::string& raw, RingShape ring) {
  const std::string history = std::string(ring.spaces, ' ') + raw;
  std::vector<int64_t> newest(kKeys, -1);           // by the hash of the three bytes at a place
  std::vector<int64_t> before(history.size(), -1);  // the previous place with the same hash
  size_t inserted = 0;
  const auto insertUpTo = [&](size_t end) {
    for (; inserted < end && inserted + kShortestCopy <= history.size(); ++inserted) {
      const size_t key = Key(history, inserted);
      before[inserted] = newest[key];
      newest[key] = static_cast<int64_t>(inserted);
    }
  };
  LzParse parse;
  for (size_t at = ring.spaces; at < history.size();) {
    insertUpTo(at);
    const size_t limit = std::min(ring.longestCopy, history.size() - at);
    LzItem best;
    size_t bestLength = 0;
    if (limit >= kShortestCopy) {
      for (int64_t from = newest[Key(history, at)]; from >= 0 && at - static_cast<size_t>(from) <= kWindow;
           from = before[static_cast<size_t>(from)]) {
        size_t length = 0;
        while (length < limit && history[static_cast<size_t>(from) + length] == history[at + length]) ++length;
        if (length > bestLength) {
          bestLength = length;
          best = LzItem{static_cast<uint16_t>(length), static_cast<uint16_t>(at - static_cast<size_t>(from))};
          if (length == limit) break;
        }
      }
    }
    if (bestLength < kShortestCopy) best = LzItem{};
    parse.push_back(best);
    at += best.length;
  }
  return parse;
}
