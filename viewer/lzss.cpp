// The LZSS decoder. The ring is static and shared by every call: positions below 4078 are set
// to spaces each time, the last 18 keep what the previous decode left (zeros at start).
// Bytes come in and go out one at a time through the viewer's ReadPtr and WritePtr; far
// memory is read and written in place with the same results, through the same loop.
#include "viewer/lzss.h"

#include <cstring>

namespace {

constexpr uint32_t kRingBytes = 4096;
constexpr uint32_t kRingMask = kRingBytes - 1;
constexpr uint32_t kLongestReference = 18;
constexpr uint32_t kShortestReference = 3;
constexpr uint32_t kStartPosition = kRingBytes - kLongestReference;  // 4078
constexpr uint16_t kFlagsLeftMarker = 0xFF00;  // bit 8 falls to 0 once eight flags are used
// The type word's bits that the viewer's ReadPtr and WritePtr look at.
constexpr uint16_t kSourceKindMask = 0x000F;
constexpr uint16_t kDestinationKindMask = 0x0700;

uint8_t g_ring[kRingBytes];

// ---- Input: false once the count has run out, and decoding ends there ----------------------

// Any source kind, through ReadPtr, one call a byte.
struct SlotInput {
  Slot slot;
  uint16_t type;
  uint32_t remaining;  // compressed bytes still to take

  bool Take(uint8_t& byte) {
    if (remaining == 0) return false;
    --remaining;
    byte = static_cast<uint8_t>(viewer::ReadPtr(slot, type));
    return true;
  }
  bool TakePair(uint8_t& first, uint8_t& second) { return Take(first) && Take(second); }
  uint32_t Remaining() const { return remaining; }
};

// A far-memory source, read in place: the block's bytes up to the count, then (should the
// count reach past the block) the zeros that ReadPtr gives there.
struct MemoryInput {
  const uint8_t* next;
  const uint8_t* stop;  // the end of the bytes the block holds within the count
  uint32_t zeros;       // bytes of the count beyond the block

  bool Take(uint8_t& byte) {
    if (next != stop) [[likely]] {
      byte = *next++;
      return true;
    }
    if (zeros == 0) return false;
    --zeros;
    byte = 0;
    return true;
  }
  bool TakePair(uint8_t& first, uint8_t& second) {
    if (stop - next >= 2) [[likely]] {
      first = next[0];
      second = next[1];
      next += 2;
      return true;
    }
    return Take(first) && Take(second);
  }
  uint32_t Remaining() const { return static_cast<uint32_t>(stop - next) + zeros; }
};

// ---- Output: the bytes go out, and the ring keeps the last 4096 of them --------------------

// Any destination kind, through WritePtr, one call a byte; the ring is written as they go.
struct SlotOutput {
  Slot slot;
  uint16_t type;
  uint32_t r = kStartPosition;  // the ring position of the next byte

  void Put(uint8_t byte) {
    viewer::WritePtr(slot, byte, type);
    g_ring[r] = byte;
    r = (r + 1) & kRingMask;
  }
  void Literal(uint8_t byte, uint32_t) { Put(byte); }
  // Byte by byte, each stored before the next is fetched, so an overlapping copy repeats.
  void Copy(uint32_t position, uint32_t length, uint32_t, uint32_t) {
    for (uint32_t k = 0; k < length; ++k) Put(g_ring[(position + k) & kRingMask]);
  }
  void Finish(uint32_t) {}
};

// n bytes (1 to 18) between ranges that do not overlap, in two word moves whose ranges may
// overlap each other, so that exactly n bytes are written.
template <class Word>
[[gnu::always_inline]] inline void MoveEnds(const uint8_t* from, uint8_t* to, size_t n) {
  Word head, tail;
  std::memcpy(&head, from, sizeof head);
  std::memcpy(&tail, from + n - sizeof tail, sizeof tail);
  std::memcpy(to, &head, sizeof head);
  std::memcpy(to + n - sizeof tail, &tail, sizeof tail);
}

[[gnu::always_inline]] inline void CopyApart(const uint8_t* from, uint8_t* to, size_t n) {
  if (n > 16) {
    MoveEnds<uint64_t>(from, to, 8);
    from += 8;
    to += 8;
    n -= 8;
  }
  if (n >= 8) {
    MoveEnds<uint64_t>(from, to, n);
  } else if (n >= 4) {
    MoveEnds<uint32_t>(from, to, n);
  } else if (n >= 2) {
    MoveEnds<uint16_t>(from, to, n);
  } else {
    *to = *from;
  }
}

// A far-memory block with room for every byte up to the output limit (checked before it is
// chosen), so each byte lands where WritePtr would have put it, without the per-byte checks.
// The block itself holds what the ring would: output byte i belongs at ring position
// 4078 + i, so a reference d places back reads output byte written - d, and only the first
// 4096 bytes can reach back into the ring as the call found it. The ring is brought up to
// date at the end.
struct MemoryOutput {
  uint8_t* first;
  uint8_t* next;
  // A reference may write kSpill bytes, its own and some after them that the output still to
  // come is sure to cover: below this (first + the output limit, or first itself where the
  // block holds input still to be read), and with kInputForSpill compressed bytes left, which
  // give at least kSpill more even if they are all literals (8 for 9) and a half reference.
  uint8_t* spillEnd;
  static constexpr uint32_t kSpill = 24;
  static constexpr uint32_t kInputForSpill = 32;

  void Literal(uint8_t byte, uint32_t) { *next++ = byte; }
  [[gnu::always_inline]] void Copy(uint32_t position, uint32_t length, uint32_t written, uint32_t inputLeft) {
    const uint32_t r = (kStartPosition + written) & kRingMask;
    const uint32_t back = ((r - position - 1) & kRingMask) + 1;  // 1 to 4096 places
    if (written >= back) [[likely]] {
      const uint8_t* from = next - back;
      if (back >= length && inputLeft >= kInputForSpill && spillEnd - next >= kSpill) [[likely]] {
        // Three words, whatever the length: the reference's own bytes in them are read from
        // before it (back >= length), so no word needs one written by an earlier word.
        for (uint32_t k = 0; k < kSpill; k += 8) {
          uint64_t word;
          std::memcpy(&word, from + k, 8);
          std::memcpy(next + k, &word, 8);
        }
      } else if (back >= length) {
        CopyApart(from, next, length);
      } else {
        for (uint32_t k = 0; k < length; ++k) next[k] = from[k];  // a run repeats itself
      }
    } else {
      for (uint32_t k = 0; k < length; ++k) {
        const uint32_t index = written + k;  // bytes before the first come from the ring
        next[k] = index >= back ? first[index - back] : g_ring[(position + k) & kRingMask];
      }
    }
    next += length;
  }
  void Finish(uint32_t written) {
    if (written == 0) return;  // nothing written, nothing for the ring to keep
    const uint32_t kept = written < kRingBytes ? written : kRingBytes;
    const uint32_t start = (kStartPosition + written - kept) & kRingMask;
    const uint32_t beforeWrap = kept < kRingBytes - start ? kept : kRingBytes - start;
    std::memcpy(g_ring + start, next - kept, beforeWrap);
    std::memcpy(g_ring, next - kept + beforeWrap, kept - beforeWrap);
  }
};

// The decoding loop, for every kind of source and destination. The source and destination
// are the loop's own copies, so their state stays in registers.
template <class Input, class Output>
void Decode(Input in, Output out, uint32_t outputLimit) {
  std::memset(g_ring, ' ', kStartPosition);
  uint32_t written = 0;
  uint16_t flags = 0;
  while (written < outputLimit) {
    flags >>= 1;
    if ((flags & 0x0100) == 0) {
      uint8_t flagByte = 0;
      if (!in.Take(flagByte)) break;
      flags = flagByte | kFlagsLeftMarker;
    }
    if (flags & 1) {
      uint8_t literal = 0;
      if (!in.Take(literal)) break;
      out.Literal(literal, written);
      ++written;
      continue;
    }
    uint8_t i = 0;
    uint8_t j = 0;
    if (!in.TakePair(i, j)) break;
    const uint32_t position = i | ((j & 0xF0u) << 4);
    uint32_t length = (j & 0x0Fu) + kShortestReference;
    // The room left under the limit is known once per reference, not looked at per byte.
    if (length > outputLimit - written) length = outputLimit - written;
    out.Copy(position, length, written, in.Remaining());
    written += length;
  }
  out.Finish(written);
}

template <class Input>
void DecodeTo(const Input& in, const Slot& destination, uint16_t type, uint32_t outputLimit, bool overlaps) {
  // A limit of 0 writes nothing, and a block with no room has a null address: the plain path.
  if ((type & kDestinationKindMask) == DEST_MEMORY && outputLimit != 0 && outputLimit <= FarRoom(destination.far)) {
    uint8_t* first = FarAddress(destination.far);
    uint8_t* spillEnd = overlaps ? first : first + outputLimit;
    Decode(in, MemoryOutput{first, first, spillEnd}, outputLimit);
    return;
  }
  Decode(in, SlotOutput{destination, type}, outputLimit);
}

}  // namespace

void LZSSDecompress(Slot source, Slot destination, uint32_t count, uint16_t type, uint32_t outputLimit) {
  if ((type & kSourceKindMask) == SRC_MEMORY) {
    // Each byte is read when the loop needs it, as through ReadPtr; a destination that
    // overlaps the input still to be read gets no byte ahead of its turn either.
    const uint32_t room = FarRoom(source.far);
    const uint32_t inBlock = count < room ? count : room;
    const uint8_t* first = FarAddress(source.far);
    const uint8_t* out = FarAddress(destination.far);
    const bool overlaps = (type & kDestinationKindMask) == DEST_MEMORY && out != nullptr && inBlock != 0 &&
                          out < first + inBlock && first < out + FarRoom(destination.far);
    DecodeTo(MemoryInput{first, first + inBlock, count - inBlock}, destination, type, outputLimit, overlaps);
    return;
  }
  DecodeTo(SlotInput{source, type, count}, destination, type, outputLimit, false);
}
