// The LZSS decoder. The ring is static and shared by every call: positions below 4078 are set
// to spaces each time, the last 18 keep what the previous decode left (zeros at start).
#include "viewer/lzss.h"

namespace {

constexpr uint32_t kRingBytes = 4096;
constexpr uint32_t kRingMask = kRingBytes - 1;
constexpr uint32_t kLongestReference = 18;
constexpr uint32_t kShortestReference = 3;
constexpr uint32_t kStartPosition = kRingBytes - kLongestReference;  // 4078
constexpr uint16_t kFlagsLeftMarker = 0xFF00;  // bit 8 falls to 0 once eight flags are used

uint8_t g_ring[kRingBytes];

// The decoder's whole state besides the ring.
struct LZSSState {
  Slot source;
  Slot destination;
  uint16_t type = 0;
  uint32_t remaining = 0;  // compressed bytes still to take
  uint32_t written = 0;
  uint32_t outputLimit = 0;
  uint32_t r = kStartPosition;
};

// False when the count has run out: decoding ends there, whatever was half read.
bool TakeByte(LZSSState& state, uint8_t& byte) {
  if (state.remaining == 0) return false;
  --state.remaining;
  byte = static_cast<uint8_t>(viewer::ReadPtr(state.source, state.type));
  return true;
}

void PutByte(LZSSState& state, uint8_t byte) {
  viewer::WritePtr(state.destination, byte, state.type);
  g_ring[state.r] = byte;
  state.r = (state.r + 1) & kRingMask;
  ++state.written;
}

}  // namespace

void LZSSDecompress(Slot source, Slot destination, uint32_t count, uint16_t type, uint32_t outputLimit) {
  for (uint32_t i = 0; i < kStartPosition; ++i) g_ring[i] = ' ';
  LZSSState state;
  state.source = source;
  state.destination = destination;
  state.type = type;
  state.remaining = count;
  state.outputLimit = outputLimit;
  uint16_t flags = 0;
  while (state.written < state.outputLimit) {
    flags >>= 1;
    if ((flags & 0x0100) == 0) {
      uint8_t flagByte = 0;
      if (!TakeByte(state, flagByte)) return;
      flags = flagByte | kFlagsLeftMarker;
    }
    if (flags & 1) {
      uint8_t literal = 0;
      if (!TakeByte(state, literal)) return;
      PutByte(state, literal);
      continue;
    }
    uint8_t i = 0;
    uint8_t j = 0;
    if (!TakeByte(state, i) || !TakeByte(state, j)) return;
    const uint32_t position = i | ((j & 0xF0u) << 4);
    const uint32_t length = (j & 0x0Fu) + kShortestReference;
    // Byte by byte, each stored before the next is fetched, so an overlapping copy repeats.
    for (uint32_t k = 0; k < length && state.written < state.outputLimit; ++k)
      PutByte(state, g_ring[(position + k) & kRingMask]);
  }
}
