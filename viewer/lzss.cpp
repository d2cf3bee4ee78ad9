// The LZSS decoder. Each call sets up its own ring: positions below 4078 are spaces, the last
// 18 hold what the previous decode left (zeros at start), the one thing kept between calls.
// Bytes come in and go out one at a time through the viewer's ReadPtr and WritePtr; far
// memory is read and written in place with the same results, through the same loop.
#include "viewer/lzss.h"

#include "loader/ring_output.h"
#include "viewer/viewer_streams.h"

namespace {

constexpr uint32_t kLongestReference = 18;
constexpr uint32_t kShortestReference = 3;
constexpr uint32_t kStartPosition = kRingBytes - kLongestReference;  // 4078
constexpr uint16_t kFlagsLeftMarker = 0xFF00;  // bit 8 falls to 0 once eight flags are used
// The type word's bits that the viewer's ReadPtr and WritePtr look at.
constexpr uint16_t kSourceKindMask = 0x000F;
constexpr uint16_t kDestinationKindMask = 0x0700;
// A reference may write kSpill bytes into a far-memory block, its own and some after them that
// the output still to come is sure to cover: with kInputForSpill compressed bytes left, which
// give at least kSpill more even if they are all literals (8 for 9) and a half reference.
constexpr uint32_t kSpill = 24;
constexpr uint32_t kInputForSpill = 32;
static_assert(kSpill >= kLongestReference);

RingTail<kStartPosition> g_ringTailKept;  // ring positions 4078..4095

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

// The decoding loop, for every kind of source and destination. The source and destination
// are the loop's own copies, so their state stays in registers.
template <class Input, class Output>
uint32_t Decode(Input in, Output out, uint32_t outputLimit) {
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
    out.Copy(position, length, written, in.Remaining() >= kInputForSpill);
    written += length;
  }
  return written;
}

template <class Input>
void DecodeFrom(const Input& in, const Slot& destination, uint16_t type, uint32_t outputLimit, bool overlaps) {
  const auto loop = [&](auto out) { return Decode(in, out, outputLimit); };
  const bool toMemory = (type & kDestinationKindMask) == DEST_MEMORY;
  DecodeTo<kStartPosition, kSpill>(loop, g_ringTailKept, viewer::WritePtr, destination, type, toMemory, outputLimit,
                                   overlaps);
}

}  // namespace

void LZSSDecompress(Slot source, Slot destination, uint32_t count, uint16_t type, uint32_t outputLimit) {
  if ((type & kSourceKindMask) == SRC_MEMORY) {
    // Each byte is read when the loop needs it, as through ReadPtr; a destination that
    // overlaps the input still to be read gets no byte ahead of its turn either.
    const uint32_t room = FarRoom(source.far);
    const uint32_t inBlock = count < room ? count : room;
    const uint8_t* first = FarAddress(source.far);
    const bool overlaps =
        (type & kDestinationKindMask) == DEST_MEMORY && OutputMeetsInput(first, first + inBlock, destination.far);
    DecodeFrom(MemoryInput{first, first + inBlock, count - inBlock}, destination, type, outputLimit, overlaps);
    return;
  }
  DecodeFrom(SlotInput{source, type, count}, destination, type, outputLimit, false);
}
