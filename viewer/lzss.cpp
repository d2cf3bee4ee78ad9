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
};

// ---- Output ---------------------------------------------------------------------------------

// Copies n bytes (1 to 18) between ranges that do not overlap, in a few word moves whose
// ranges may overlap each other: exactly n bytes are written.
[[gnu::always_inline]] inline void CopyApart(uint8_t* to, const uint8_t* from, size_t n) {
  if (n >= 8) {
    uint64_t word;
    for (size_t k = 0; k + 8 < n; k += 8) {
      std::memcpy(&word, from + k, 8);
      std::memcpy(to + k, &word, 8);
    }
    std::memcpy(&word, from + n - 8, 8);
    std::memcpy(to + n - 8, &word, 8);
  } else if (n >= 4) {
    uint32_t head, tail;
    std::memcpy(&head, from, 4);
    std::memcpy(&tail, from + n - 4, 4);
    std::memcpy(to, &head, 4);
    std::memcpy(to + n - 4, &tail, 4);
  } else if (n >= 2) {
    uint16_t head, tail;
    std::memcpy(&head, from, 2);
    std::memcpy(&tail, from + n - 2, 2);
    std::memcpy(to, &head, 2);
    std::memcpy(to + n - 2, &tail, 2);
  } else {
    *to = *from;
  }
}

// Any destination kind, through WritePtr, one call a byte.
struct SlotOutput {
  Slot slot;
  uint16_t type;
  void Put(uint8_t byte) { viewer::WritePtr(slot, byte, type); }
  void PutRun(const uint8_t* bytes, size_t n) {
    for (size_t k = 0; k < n; ++k) Put(bytes[k]);
  }
};

// A far-memory block with room for every byte up to the output limit (checked before it is
// chosen), so each byte lands where WritePtr would have put it, without the per-byte checks.
struct MemoryOutput {
  uint8_t* next;
  void Put(uint8_t byte) { *next++ = byte; }
  // The bytes come from the ring, which never overlaps the caller's block.
  void PutRun(const uint8_t* bytes, size_t n) {
    CopyApart(next, bytes, n);
    next += n;
  }
};

// The decoding loop, for every kind of source and destination. The source and destination
// are the loop's own copies, so their state stays in registers.
template <class Input, class Output>
void Decode(Input in, Output out, uint32_t outputLimit) {
  std::memset(g_ring, ' ', kStartPosition);
  uint32_t r = kStartPosition;
  uint32_t written = 0;
  uint16_t flags = 0;
  while (written < outputLimit) {
    flags >>= 1;
    if ((flags & 0x0100) == 0) {
      uint8_t flagByte = 0;
      if (!in.Take(flagByte)) return;
      flags = flagByte | kFlagsLeftMarker;
    }
    if (flags & 1) {
      uint8_t literal = 0;
      if (!in.Take(literal)) return;
      out.Put(literal);
      g_ring[r] = literal;
      r = (r + 1) & kRingMask;
      ++written;
      continue;
    }
    uint8_t i = 0;
    uint8_t j = 0;
    if (!in.Take(i) || !in.Take(j)) return;
    const uint32_t position = i | ((j & 0xF0u) << 4);
    uint32_t length = (j & 0x0Fu) + kShortestReference;
    // The room left under the limit is known once per reference, not looked at per byte.
    if (length > outputLimit - written) length = outputLimit - written;
    // Byte by byte, each stored before the next is fetched, so an overlapping copy repeats.
    const bool inside = position + length <= kRingBytes && r + length <= kRingBytes;
    // Unsigned differences: the one that would be negative wraps to a large number.
    const bool apart = r - position >= length && position - r >= length;
    if (inside && apart) [[likely]] {
      // Neither end wraps round the ring and the bytes read are not among those written, as
      // for nearly every reference, so they may be moved at once.
      CopyApart(g_ring + r, g_ring + position, length);
      out.PutRun(g_ring + r, length);
      r = (r + length) & kRingMask;
    } else if (inside) {
      // A run: each byte stored before the next is fetched repeats what the copy wrote.
      const uint8_t* from = g_ring + position;
      uint8_t* to = g_ring + r;
      for (size_t k = 0; k < length; ++k) {
        const uint8_t byte = from[k];
        out.Put(byte);
        to[k] = byte;
      }
      r = (r + length) & kRingMask;
    } else {
      for (uint32_t k = 0; k < length; ++k) {
        const uint8_t byte = g_ring[(position + k) & kRingMask];
        out.Put(byte);
        g_ring[r] = byte;
        r = (r + 1) & kRingMask;
      }
    }
    written += length;
  }
}

template <class Input>
void DecodeTo(const Input& in, const Slot& destination, uint16_t type, uint32_t outputLimit) {
  if ((type & kDestinationKindMask) == DEST_MEMORY && outputLimit <= FarRoom(destination.far)) {
    Decode(in, MemoryOutput{FarAddress(destination.far)}, outputLimit);
    return;
  }
  Decode(in, SlotOutput{destination, type}, outputLimit);
}

}  // namespace

void LZSSDecompress(Slot source, Slot destination, uint32_t count, uint16_t type, uint32_t outputLimit) {
  if ((type & kSourceKindMask) == SRC_MEMORY) {
    const uint32_t room = FarRoom(source.far);
    const uint32_t inBlock = count < room ? count : room;
    const uint8_t* first = FarAddress(source.far);
    DecodeTo(MemoryInput{first, first + inBlock, count - inBlock}, destination, type, outputLimit);
    return;
  }
  DecodeTo(SlotInput{source, type, count}, destination, type, outputLimit);
}
