// Every copy an LZ encoder may code, found by a full search of its window: for each position,
// the longest copy of each length, at the smallest distance that gives it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Both formats copy at least three bytes.
inline constexpr size_t kShortestCopy = 3;

struct CopyChoice {
  uint16_t length = 0;
  uint16_t distance = 0;  // 1 = the byte just before
};

// What lies behind each position of a history. History index h is ring position h mod 4096 for
// the decoders, so a copy from `distance` bytes back, never before index 0, reads only what the
// decoder holds: its initial fill and the bytes it has written.
class CopyTable {
 public:
  // Searches every position from `first` on, copies of kShortestCopy to `longest` bytes
  // reaching at most `window` bytes back; a copy may run on into the bytes it produces.
  CopyTable(const std::string& history, size_t first, size_t window, size_t longest);

  // The copies at history index `at` (first <= at < history size), by increasing length; the
  // distance given for a length is the smallest at which a copy at least that long starts.
  // Every length from kShortestCopy up to the last one is available at the distance of the first
  // entry that is at least as long.
  const CopyChoice* begin(size_t at) const { return choices_.data() + starts_[at - first_]; }
  const CopyChoice* end(size_t at) const { return choices_.data() + starts_[at - first_ + 1]; }
  // The longest copy at `at` (length 0 when there is none).
  CopyChoice Longest(size_t at) const {
    return begin(at) == end(at) ? CopyChoice{} : *(end(at) - 1);
  }

 private:
  size_t first_;
  std::vector<uint32_t> starts_;
  std::vector<CopyChoice> choices_;
};
