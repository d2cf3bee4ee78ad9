// Chains of earlier places by the hash of their first bytes, walked nearest first, to the end
// of the window: nothing is skipped, so each new length met on the way is the longest there is
// so far, from the nearest place that has it. The chain of three bytes is walked only to the
// nearest place that shares them; every longer copy starts at a place that shares four, so the
// rest is found on the shorter chain of four bytes. A place is looked at in full only when it
// could beat the best so far (its byte just past that length must match). The ring's initial
// fill is one byte repeated: once a chain is deep inside it, every place further back holds
// the same bytes and can give nothing new.
#include "tools/encode/copy_table.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr unsigned kHashBits = 16;
constexpr int32_t kNone = -1;

size_t Hash3(const uint8_t* at) {
  const uint32_t bytes = uint32_t{at[0]} << 16 | uint32_t{at[1]} << 8 | at[2];
  return (bytes * 2654435761u) >> (32 - kHashBits);
}

size_t Hash4(const uint8_t* at) {
  uint32_t bytes;
  std::memcpy(&bytes, at, sizeof bytes);
  return (bytes * 2246822519u) >> (32 - kHashBits);
}

// Places by the hash of their first bytes, newest first.
struct Chains {
  std::vector<int32_t> newest = std::vector<int32_t>(size_t{1} << kHashBits, kNone);
  std::vector<int32_t> before;
  void Insert(size_t hash, size_t at) {
    before[at] = newest[hash];
    newest[hash] = static_cast<int32_t>(at);
  }
};

// How far `here` and `there` agree, up to `limit`; both have eight readable bytes past it.
size_t Agreement(const uint8_t* here, const uint8_t* there, size_t limit) {
  size_t length = 0;
  while (length < limit) {
    uint64_t mine;
    uint64_t theirs;
    std::memcpy(&mine, here + length, sizeof mine);
    std::memcpy(&theirs, there + length, sizeof theirs);
    const uint64_t differ = mine ^ theirs;
    if (differ != 0) return std::min(limit, length + static_cast<size_t>(__builtin_ctzll(differ)) / 8);
    length += sizeof mine;
  }
  return limit;
}

}  // namespace

CopyTable::CopyTable(const std::string& history, size_t first, size_t window, size_t longest)
    : first_(first) {
  const size_t size = history.size();
  // The history with room behind it, so that bytes are compared eight at a time.
  std::vector<uint8_t> padded(size + sizeof(uint64_t));
  std::memcpy(padded.data(), history.data(), size);
  const uint8_t* const text = padded.data();
  Chains three;
  Chains four;
  three.before.assign(size, kNone);
  four.before.assign(size, kNone);
  const auto insert = [&](size_t at) {
    if (at + 3 <= size) three.Insert(Hash3(text + at), at);
    if (at + 4 <= size) four.Insert(Hash4(text + at), at);
  };
  for (size_t at = 0; at < first; ++at) insert(at);
  // Places before this hold the fill for as far as any copy reaches.
  const size_t deepFill = first > longest ? first - longest : 0;

  starts_.reserve(size - first + 1);
  choices_.reserve(size - first);
  for (size_t at = first; at < size; ++at) {
    starts_.push_back(static_cast<uint32_t>(choices_.size()));
    const size_t limit = std::min(longest, size - at);
    const uint8_t* const here = text + at;
    size_t best = 0;
    // Walks a chain from its newest place; false once a copy runs to the limit.
    const auto walk = [&](const Chains& chains, int32_t candidate, size_t enough) {
      for (; candidate != kNone && at - candidate <= window; candidate = chains.before[candidate]) {
        const uint8_t* const there = text + candidate;
        if (there[best] == here[best]) {
          const size_t length = Agreement(here, there, limit);
          if (length > best) {
            best = length;
            if (length >= kShortestCopy)
              choices_.push_back({static_cast<uint16_t>(length), static_cast<uint16_t>(at - candidate)});
            if (length == limit) return false;
            if (length >= enough) return true;
          }
        }
        if (static_cast<size_t>(candidate) < deepFill) break;
      }
      return true;
    };
    if (limit >= kShortestCopy && walk(three, three.newest[Hash3(here)], kShortestCopy) && limit > kShortestCopy &&
        best >= kShortestCopy)
      walk(four, four.newest[Hash4(here)], limit);
    insert(at);
  }
  starts_.push_back(static_cast<uint32_t>(choices_.size()));
}
