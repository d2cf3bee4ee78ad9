// The output side of the two decoders, which are both LZSS over a 4096-byte ring: every byte
// goes to the destination and into the ring, and a copy takes earlier bytes back out of it.
// Two outputs give the same results: one through the program's WritePtr, a call a byte; the
// other straight into a far-memory block that has room for the whole output.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "loader/byte_streams.h"
#include "platform/farheap.h"

constexpr uint32_t kRingBytes = 4096;
constexpr uint32_t kRingMask = kRingBytes - 1;

// All that one decode leaves to the next: ring positions Start to 4095, which a decode does not
// set up (zeros before the first decode). Positions below Start are spaces on every call.
template <uint32_t Start>
struct RingTail {
  static_assert(Start < kRingBytes);
  uint8_t bytes[kRingBytes - Start] = {};
};

// n bytes (1 to 30) between ranges that do not overlap, in word moves whose ranges may overlap
// each other, so that exactly n bytes are written.
template <class Word>
[[gnu::always_inline]] inline void MoveEnds(const uint8_t* from, uint8_t* to, size_t n) {
  Word head, tail;
  std::memcpy(&head, from, sizeof head);
  std::memcpy(&tail, from + n - sizeof tail, sizeof tail);
  std::memcpy(to, &head, sizeof head);
  std::memcpy(to + n - sizeof tail, &tail, sizeof tail);
}

[[gnu::always_inline]] inline void CopyApart(const uint8_t* from, uint8_t* to, size_t n) {
  while (n > 16) {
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

// Any destination kind, through WritePtr, one call a byte; the ring is written as they go.
template <uint32_t Start>
struct SlotOutput {
  WritePtrFunction* WritePtr;
  Slot slot;
  uint16_t type;
  uint8_t* ring;
  uint32_t r = Start;  // the ring position of the next byte

  void Put(uint8_t byte) {
    WritePtr(slot, byte, type);
    ring[r] = byte;
    r = (r + 1) & kRingMask;
  }
  void Literal(uint8_t byte, uint32_t) { Put(byte); }
  // Byte by byte, each stored before the next is fetched, so an overlapping copy repeats.
  void Copy(uint32_t start, uint32_t length, uint32_t, bool) {
    for (uint32_t k = 0; k < length; ++k) Put(ring[(start + k) & kRingMask]);
  }
};

// A far-memory block with room for every byte the decode may write (checked before it is
// chosen), so each byte lands where WritePtr would have put it, without the per-byte checks.
// The block itself holds what the ring would: output byte i belongs at ring position
// Start + i, so a copy from d places back reads output byte count - d, and only the first
// 4096 bytes can reach back into the ring as the call set it up.
template <uint32_t Start, uint32_t Spill>
struct MemoryOutput {
  static_assert(Spill % 8 == 0);
  const uint8_t* ring;
  uint8_t* first;
  uint8_t* next;
  // A copy may write Spill bytes, its own and after them some that the output still to come
  // covers, as long as they stay below this: first + the most the decode writes, or first
  // itself where the block holds input still to be read. Whether more output is sure to come
  // is the decoder's to say, copy by copy.
  uint8_t* spillEnd;

  void Literal(uint8_t byte, uint32_t) { *next++ = byte; }
  [[gnu::always_inline]] void Copy(uint32_t start, uint32_t length, uint32_t count, bool spillCovered) {
    const uint32_t r = (Start + count) & kRingMask;
    const uint32_t back = ((r - start - 1) & kRingMask) + 1;  // 1 to 4096 places
    if (count >= back) [[likely]] {
      const uint8_t* from = next - back;
      if (back >= length && spillCovered && spillEnd - next >= static_cast<std::ptrdiff_t>(Spill)) [[likely]] {
        // Whole words, whatever the length: the copy's own bytes in them are read from before
        // it (back >= length), so no word needs one written by an earlier word.
        for (uint32_t k = 0; k < Spill; k += 8) {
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
        const uint32_t index = count + k;  // bytes before the first come from the ring
        next[k] = index >= back ? first[index - back] : ring[(start + k) & kRingMask];
      }
    }
    next += length;
  }
};

// Whether a far-memory destination shares bytes with the input still in [first, end): reading
// ahead of the loop, or writing ahead of it, could then change what the decode sees.
inline bool OutputMeetsInput(const uint8_t* first, const uint8_t* end, const FarPtr& destination) {
  const uint8_t* out = FarAddress(destination);
  return out != nullptr && first != end && out < end && first < out + FarRoom(destination);
}

// Sets up this call's ring, runs `loop` (which takes an output and returns the bytes written)
// with the fastest output that gives the same result, and keeps the ring's tail for the next
// call. Far memory with room for `most` bytes is written in place; anything else goes through
// WritePtr. `toMemory` is the program's reading of the type word.
template <uint32_t Start, uint32_t Spill, class Loop>
uint32_t DecodeTo(Loop loop, RingTail<Start>& kept, WritePtrFunction* WritePtr, const Slot& destination,
                  uint16_t type, bool toMemory, uint32_t most, bool overlaps) {
  uint8_t ring[kRingBytes];
  std::memset(ring, ' ', Start);
  std::memcpy(ring + Start, kept.bytes, sizeof kept.bytes);

  if (toMemory && most != 0 && most <= FarRoom(destination.far)) {
    uint8_t* first = FarAddress(destination.far);
    uint8_t* spillEnd = overlaps ? first : first + most;
    const uint32_t count = loop(MemoryOutput<Start, Spill>{ring, first, first, spillEnd});
    // Tail position Start + t was last written by the last output byte i with i = t mod 4096.
    for (uint32_t t = 0; t < sizeof kept.bytes && t < count; ++t)
      kept.bytes[t] = first[t + ((count - 1 - t) & ~kRingMask)];
    return count;
  }
  const uint32_t count = loop(SlotOutput<Start>{WritePtr, destination, type, ring});
  std::memcpy(kept.bytes, ring + Start, sizeof kept.bytes);
  return count;
}
