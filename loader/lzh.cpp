// The LZH decoder: LZSS over a 4096-byte ring, literals and copy lengths coded with an adaptive
// Huffman tree, copy positions with a fixed prefix code for their upper 6 bits. Bytes come in
// and go out one at a time through the shell's ReadPtr and WritePtr.
#include "loader/lzh.h"

#include <array>
#include <cstring>

namespace {

constexpr unsigned N = 4096;             // ring size
constexpr unsigned RING_MASK = N - 1;
constexpr unsigned F = 30;               // longest copy
constexpr unsigned THRESHOLD = 2;        // a copy is longer than this
constexpr unsigned N_CHAR = 256 - THRESHOLD + F;  // 284 symbols: bytes, then copy lengths
constexpr unsigned T = 2 * N_CHAR - 1;   // 567 nodes; child >= T marks a leaf
constexpr unsigned R = T - 1;            // the root
constexpr uint16_t MAX_FREQ = 0x8000;    // the root's weight that forces a rebuild
constexpr unsigned RING_START = N - F;   // 4066: first ring position written

static_assert(N_CHAR == 284 && T == 567 && R == 566 && RING_START == 4066);

// ---- Position code ------------------------------------------------------------------------
// The upper 6 bits of a position have a prefix code of 3 to 8 bits, assigned in increasing
// order of value as the next free code of each length. For every possible next input byte the
// two tables give the value whose code starts that byte, and that code's length.

constexpr unsigned PositionCodeLength(unsigned upper) {
  if (upper < 1) return 3;
  if (upper < 4) return 4;
  if (upper < 12) return 5;
  if (upper < 24) return 6;
  if (upper < 48) return 7;
  return 8;
}

struct PositionTables {
  std::array<uint8_t, 256> upper{};
  std::array<uint8_t, 256> length{};
};

constexpr PositionTables BuildPositionTables() {
  PositionTables tables;
  unsigned code = 0;
  unsigned previousLength = PositionCodeLength(0);
  for (unsigned upper = 0; upper < 64; ++upper) {
    const unsigned length = PositionCodeLength(upper);
    code <<= length - previousLength;
    previousLength = length;
    // The code fills the top `length` bits of a byte; every byte that starts with it decodes to it.
    const unsigned first = code << (8 - length);
    const unsigned count = 1u << (8 - length);
    for (unsigned b = first; b < first + count; ++b) {
      tables.upper[b] = static_cast<uint8_t>(upper);
      tables.length[b] = static_cast<uint8_t>(length);
    }
    ++code;
  }
  return tables;
}

constexpr PositionTables kPositionTables = BuildPositionTables();
static_assert(kPositionTables.upper[0] == 0 && kPositionTables.length[0] == 3);
static_assert(kPositionTables.upper[0x20] == 1 && kPositionTables.length[0x20] == 4);
static_assert(kPositionTables.upper[0xFF] == 63 && kPositionTables.length[0xFF] == 8);

// ---- Global state, set up afresh by every decode ----------------------------------------

uint16_t frequency[T + 1];      // entry T is a sentinel that stops the reorder search
uint16_t child[T];              // first child of an internal node; T + symbol for a leaf
uint16_t parent[T + N_CHAR];    // parent of each node; entry T + s is the leaf of symbol s
uint8_t ring[N];                // positions 4066..4095 keep what the last decode left

uint16_t bitBuffer;             // unused input bits, the next one at the top
uint8_t bitCount;               // valid bits in bitBuffer

// Where the input bytes come from, and how many of them may still be taken.
struct LzhSource {
  Slot slot;
  uint16_t type;
  uint32_t remaining;
};

// ---- Bit input ----------------------------------------------------------------------------

void RefillBits(LzhSource& in) {
  while (bitCount <= 8) {
    uint8_t next = 0;
    // Once the compressed bytes are used up the source is never read again: zero bits follow.
    if (in.remaining != 0) {
      next = static_cast<uint8_t>(shell::ReadPtr(in.slot, in.type));
      --in.remaining;
    }
    bitBuffer = static_cast<uint16_t>(bitBuffer | (next << (8 - bitCount)));
    bitCount = static_cast<uint8_t>(bitCount + 8);
  }
}

unsigned GetBit(LzhSource& in) {
  RefillBits(in);
  const unsigned bit = bitBuffer >> 15;
  bitBuffer = static_cast<uint16_t>(bitBuffer << 1);
  --bitCount;
  return bit;
}

unsigned GetByte(LzhSource& in) {
  RefillBits(in);
  const unsigned byte = bitBuffer >> 8;
  bitBuffer = static_cast<uint16_t>(bitBuffer << 8);
  bitCount = static_cast<uint8_t>(bitCount - 8);
  return byte;
}

// ---- The adaptive Huffman tree -----------------------------------------------------------

void StartHuffman() {
  for (unsigned s = 0; s < N_CHAR; ++s) {
    frequency[s] = 1;
    child[s] = static_cast<uint16_t>(s + T);
    parent[s + T] = static_cast<uint16_t>(s);
  }
  unsigned i = 0;
  for (unsigned j = N_CHAR; j < T; ++j) {
    frequency[j] = static_cast<uint16_t>(frequency[i] + frequency[i + 1]);
    child[j] = static_cast<uint16_t>(i);
    parent[i] = static_cast<uint16_t>(j);
    parent[i + 1] = static_cast<uint16_t>(j);
    i += 2;
  }
  frequency[T] = 0xFFFF;
  parent[R] = 0;
}

// Halves every leaf's weight (rounding up) and builds the tree again from the leaves.
void RebuildHuffman() {
  unsigned j = 0;
  for (unsigned i = 0; i < T; ++i) {
    if (child[i] >= T) {
      frequency[j] = static_cast<uint16_t>((frequency[i] + 1u) / 2u);
      child[j] = child[i];
      ++j;
    }
  }
  unsigned i = 0;
  for (j = N_CHAR; j < T; ++j) {
    const uint16_t f = static_cast<uint16_t>(frequency[i] + frequency[i + 1]);
    frequency[j] = f;
    // The new node goes after every node of equal weight; nodes i and i + 1 weigh no more
    // than f, so the search stops above them.
    unsigned k = j - 1;
    while (frequency[k] > f) --k;
    ++k;
    std::memmove(&frequency[k + 1], &frequency[k], (j - k) * sizeof frequency[0]);
    frequency[k] = f;
    std::memmove(&child[k + 1], &child[k], (j - k) * sizeof child[0]);
    child[k] = static_cast<uint16_t>(i);
    i += 2;
  }
  for (unsigned n = 0; n < T; ++n) {
    const unsigned k = child[n];
    parent[k] = static_cast<uint16_t>(n);
    if (k < T) parent[k + 1] = static_cast<uint16_t>(n);
  }
}

// Counts one more use of symbol s and restores the weight order along its path to the root.
void UpdateHuffman(unsigned s) {
  if (frequency[R] == MAX_FREQ) RebuildHuffman();
  unsigned node = parent[s + T];
  do {
    const uint16_t k = ++frequency[node];
    if (frequency[node + 1] < k) {
      // Swap node with the last one of lower weight; the sentinel at T ends the search.
      unsigned l = node + 1;
      while (frequency[l] < k) ++l;
      --l;
      frequency[node] = frequency[l];
      frequency[l] = k;

      const unsigned i = child[node];
      parent[i] = static_cast<uint16_t>(l);
      if (i < T) parent[i + 1] = static_cast<uint16_t>(l);

      const unsigned j = child[l];
      child[l] = static_cast<uint16_t>(i);
      parent[j] = static_cast<uint16_t>(node);
      if (j < T) parent[j + 1] = static_cast<uint16_t>(node);
      child[node] = static_cast<uint16_t>(j);
      node = l;
    }
    node = parent[node];
  } while (node != 0);
}

unsigned DecodeSymbol(LzhSource& in) {
  // The root is never anyone's child, so an internal node below it is at most R - 1 and
  // node + bit stays inside the child table.
  unsigned node = child[R];
  while (node < T) node = child[node + GetBit(in)];
  const unsigned symbol = node - T;
  UpdateHuffman(symbol);
  return symbol;
}

unsigned DecodePosition(LzhSource& in) {
  unsigned b = GetByte(in);
  const unsigned upper = kPositionTables.upper[b];
  const unsigned extraBits = kPositionTables.length[b] - 2u;
  for (unsigned n = 0; n < extraBits; ++n) b = (b << 1) + GetBit(in);
  return (upper << 6) | (b & 0x3F);
}

}  // namespace

uint32_t LZHDecompress(Slot source, Slot destination, uint32_t UncompressedLength, uint32_t CompressedLength,
                       uint16_t type) {
  bitBuffer = 0;
  bitCount = 0;
  if (UncompressedLength == 0) return 0;

  LzhSource in{source, type, CompressedLength};
  StartHuffman();
  std::memset(ring, ' ', RING_START);
  unsigned r = RING_START;
  uint32_t count = 0;

  while (count < UncompressedLength) {
    const unsigned symbol = DecodeSymbol(in);
    if (symbol < 256) {
      shell::WritePtr(destination, static_cast<uint8_t>(symbol), type);
      ring[r] = static_cast<uint8_t>(symbol);
      r = (r + 1) & RING_MASK;
      ++count;
      continue;
    }
    const unsigned start = (r - DecodePosition(in) - 1) & RING_MASK;
    const unsigned length = symbol - 255 + THRESHOLD;
    // A stream cut short can end in a copy that reaches past the end: stop at the end.
    for (unsigned k = 0; k < length && count < UncompressedLength; ++k) {
      const uint8_t b = ring[(start + k) & RING_MASK];
      shell::WritePtr(destination, b, type);
      ring[r] = b;
      r = (r + 1) & RING_MASK;
      ++count;
    }
  }
  return count;
}
