// The LZH decoder: LZSS over a 4096-byte ring, literals and copy lengths coded with an adaptive
// Huffman tree, copy positions with a fixed prefix code for their upper 6 bits. Bytes come in
// and go out one at a time through the caller's ReadPtr and WritePtr; far memory, the kind
// BLoad uses, is read and written in place with the same results, through the same loop.
#include "loader/lzh.h"

#include <array>
#include <cstring>

#include "loader/ring_output.h"

namespace {

constexpr unsigned F = 30;               // longest copy
constexpr unsigned THRESHOLD = 2;        // a copy is longer than this
constexpr unsigned N_CHAR = 256 - THRESHOLD + F;  // 284 symbols: bytes, then copy lengths
constexpr unsigned T = 2 * N_CHAR - 1;   // 567 nodes; child >= T marks a leaf
constexpr unsigned R = T - 1;            // the root
constexpr uint16_t MAX_FREQ = 0x8000;    // the root's weight that forces a rebuild
constexpr unsigned RING_START = kRingBytes - F;  // 4066: first ring position written
// A copy may write this many bytes into a far-memory block; the decode always goes on to
// UncompressedLength, so the ones past the copy are covered as long as they stay in the block.
constexpr uint32_t kSpill = 32;
// The type word's bits that the shell's ReadPtr and WritePtr look at. Far memory is taken in
// place only where they name it, and the viewer's pair reads such a word as far memory too.
constexpr uint16_t kSourceKindMask = 0x000F;
constexpr uint16_t kDestinationKindMask = 0x0F00;

static_assert(N_CHAR == 284 && T == 567 && R == 566 && RING_START == 4066);
static_assert(kSpill >= F);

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

// ---- What one decode leaves to the next ---------------------------------------------------

RingTail<RING_START> g_ringTailKept;  // ring positions 4066..4095

// ---- Bit input ----------------------------------------------------------------------------
// Bits are used most significant first, bytes in stream order. Once the compressed bytes are
// used up, zero bits follow and the source is never read again.

// Any source kind, through ReadPtr: a 16-bit buffer topped up one byte at a time whenever it
// holds 8 bits or fewer, so a stream or handle gives up no byte before its bits are needed.
struct SlotBits {
  ReadPtrFunction* ReadPtr;
  Slot slot;
  uint16_t type;
  uint32_t remaining;      // compressed bytes that may still be taken
  uint32_t buffer = 0;     // 16 bits, the next one at bit 15
  unsigned count = 0;      // valid bits in buffer

  void Refill() {
    while (count <= 8) {
      uint8_t next = 0;
      if (remaining != 0) {
        next = static_cast<uint8_t>(ReadPtr(slot, type));
        --remaining;
      }
      buffer |= static_cast<uint32_t>(next) << (8 - count);
      count += 8;
    }
  }
  unsigned Bit() {
    Refill();
    const unsigned bit = (buffer >> 15) & 1u;
    buffer = (buffer << 1) & 0xFFFFu;
    --count;
    return bit;
  }
  unsigned Byte() {
    Refill();
    const unsigned byte = (buffer >> 8) & 0xFFu;
    buffer = (buffer << 8) & 0xFFFFu;
    count -= 8;
    return byte;
  }
  unsigned Bits(unsigned n) {
    unsigned value = 0;
    for (unsigned i = 0; i < n; ++i) value = (value << 1) | Bit();
    return value;
  }
};

// A far-memory source, read in place. What ReadPtr would give is known in advance: the bytes
// of the block up to the compressed count, then zeros (past the block ReadPtr gives 0 too).
// Reading memory early changes nothing anyone can see, so the buffer is topped up to 56 bits
// or more at a time.
struct MemoryBits {
  const uint8_t* next;
  const uint8_t* end;      // the last byte that ReadPtr would take from the block, plus one
  uint64_t buffer = 0;     // the next bit at bit 63; bits below `count` are the stream's or 0
  unsigned count = 0;

  void Refill() {
    if (end - next >= 8) {
      uint64_t word;
      std::memcpy(&word, next, sizeof word);
      buffer |= __builtin_bswap64(word) >> count;
      next += (63 - count) >> 3;
      count |= 56;
      return;
    }
    while (count <= 56) {
      const uint64_t byte = next != end ? *next++ : 0;
      buffer |= byte << (56 - count);
      count += 8;
    }
  }
  unsigned Bit() {
    if (count == 0) Refill();
    const unsigned bit = static_cast<unsigned>(buffer >> 63);
    buffer <<= 1;
    --count;
    return bit;
  }
  unsigned Byte() {
    if (count < 8) Refill();
    const unsigned byte = static_cast<unsigned>(buffer >> 56);
    buffer <<= 8;
    count -= 8;
    return byte;
  }
  // n from 1 to 8, all at once.
  unsigned Bits(unsigned n) {
    if (count < n) Refill();
    const unsigned value = static_cast<unsigned>(buffer >> (64 - n));
    buffer <<= n;
    count -= n;
    return value;
  }
};

// ---- The adaptive Huffman tree, set up afresh by every decode ----------------------------

// The three tables side by side, so one base address reaches them all.
struct HuffmanTree {
  uint16_t frequency[T + 1];    // entry T is a sentinel that stops the reorder search
  uint16_t child[T];            // first child of an internal node; T + symbol for a leaf
  uint16_t parent[T + N_CHAR];  // parent of each node; entry T + s is the leaf of symbol s
};

void StartHuffman(HuffmanTree& tree) {
  for (unsigned s = 0; s < N_CHAR; ++s) {
    tree.frequency[s] = 1;
    tree.child[s] = static_cast<uint16_t>(s + T);
    tree.parent[s + T] = static_cast<uint16_t>(s);
  }
  unsigned i = 0;
  for (unsigned j = N_CHAR; j < T; ++j) {
    tree.frequency[j] = static_cast<uint16_t>(tree.frequency[i] + tree.frequency[i + 1]);
    tree.child[j] = static_cast<uint16_t>(i);
    tree.parent[i] = static_cast<uint16_t>(j);
    tree.parent[i + 1] = static_cast<uint16_t>(j);
    i += 2;
  }
  tree.frequency[T] = 0xFFFF;
  tree.parent[R] = 0;
}

// Halves every leaf's weight (rounding up) and builds the tree again from the leaves.
[[gnu::noinline]] void RebuildHuffman(HuffmanTree& tree) {
  unsigned j = 0;
  for (unsigned i = 0; i < T; ++i) {
    if (tree.child[i] >= T) {
      tree.frequency[j] = static_cast<uint16_t>((tree.frequency[i] + 1u) / 2u);
      tree.child[j] = tree.child[i];
      ++j;
    }
  }
  unsigned i = 0;
  for (j = N_CHAR; j < T; ++j) {
    const uint16_t f = static_cast<uint16_t>(tree.frequency[i] + tree.frequency[i + 1]);
    tree.frequency[j] = f;
    // The new node goes after every node of equal weight; nodes i and i + 1 weigh no more
    // than f, so the search stops above them.
    unsigned k = j - 1;
    while (tree.frequency[k] > f) --k;
    ++k;
    std::memmove(&tree.frequency[k + 1], &tree.frequency[k], (j - k) * sizeof tree.frequency[0]);
    tree.frequency[k] = f;
    std::memmove(&tree.child[k + 1], &tree.child[k], (j - k) * sizeof tree.child[0]);
    tree.child[k] = static_cast<uint16_t>(i);
    i += 2;
  }
  for (unsigned n = 0; n < T; ++n) {
    const unsigned k = tree.child[n];
    tree.parent[k] = static_cast<uint16_t>(n);
    if (k < T) tree.parent[k + 1] = static_cast<uint16_t>(n);
  }
}

// The last node above `node` whose weight is below k, where node + 1's is. The weights above
// node are in non-decreasing order and the sentinel at T is above every weight, so the one
// node found by stepping up one at a time is found by doubling steps, then halving.
[[gnu::always_inline]] inline unsigned LastLighterThan(const HuffmanTree& tree, unsigned node, uint16_t k) {
  unsigned lighter = node + 1;  // tree.frequency[lighter] < k
  unsigned step = 1;
  unsigned heavier = lighter + step;
  while (heavier < T && tree.frequency[heavier] < k) {
    lighter = heavier;
    step *= 2;
    heavier = lighter + step;
  }
  if (heavier > T) heavier = T;  // tree.frequency[heavier] >= k
  while (heavier - lighter > 1) {
    const unsigned middle = lighter + (heavier - lighter) / 2;
    if (tree.frequency[middle] < k)
      lighter = middle;
    else
      heavier = middle;
  }
  return lighter;
}

// Node's weight has just become k, above its right neighbour's: swaps node with the last node
// of lower weight and returns where it now stands.
[[gnu::always_inline]] inline unsigned MoveUp(HuffmanTree& tree, unsigned node, uint16_t k) {
  const unsigned l = LastLighterThan(tree, node, k);
  tree.frequency[node] = tree.frequency[l];
  tree.frequency[l] = k;

  const unsigned i = tree.child[node];
  tree.parent[i] = static_cast<uint16_t>(l);
  if (i < T) tree.parent[i + 1] = static_cast<uint16_t>(l);

  const unsigned j = tree.child[l];
  tree.child[l] = static_cast<uint16_t>(i);
  tree.parent[j] = static_cast<uint16_t>(node);
  if (j < T) tree.parent[j + 1] = static_cast<uint16_t>(node);
  tree.child[node] = static_cast<uint16_t>(j);
  return l;
}

// Counts one more use of symbol s and restores the weight order along its path to the root.
// The steps stay in the caller's loop; only the rare rebuild is called out of line.
[[gnu::always_inline]] inline void UpdateHuffman(HuffmanTree& tree, unsigned s) {
  if (tree.frequency[R] == MAX_FREQ) [[unlikely]] RebuildHuffman(tree);
  unsigned node = tree.parent[s + T];
  do {
    const uint16_t k = static_cast<uint16_t>(tree.frequency[node] + 1);
    tree.frequency[node] = k;
    if (tree.frequency[node + 1] < k) [[unlikely]] node = MoveUp(tree, node, k);
    node = tree.parent[node];
  } while (node != 0);
}

template <class Bits>
[[gnu::always_inline]] inline unsigned DecodeSymbol(HuffmanTree& tree, Bits& in) {
  // The root is never anyone's child, so an internal node below it is at most R - 1 and
  // node + bit stays inside the child table.
  unsigned node = tree.child[R];
  while (node < T) node = tree.child[node + in.Bit()];
  const unsigned symbol = node - T;
  UpdateHuffman(tree, symbol);
  return symbol;
}

template <class Bits>
[[gnu::always_inline]] inline unsigned DecodePosition(Bits& in) {
  // The byte starts the code of the upper 6 bits; the code's length less 2 (1 to 6) more bits
  // follow it, and the last 6 bits read are the lower 6 bits of the position.
  const unsigned b = in.Byte();
  const unsigned upper = kPositionTables.upper[b];
  const unsigned extraBits = kPositionTables.length[b] - 2u;
  const unsigned last = (b << extraBits) | in.Bits(extraBits);
  return (upper << 6) | (last & 0x3F);
}

// The decoding loop, for every kind of source and destination. The source and destination
// are the loop's own copies, so their state stays in registers.
template <class Bits, class Output>
uint32_t Decode(Bits in, Output out, uint32_t UncompressedLength) {
  HuffmanTree tree;
  StartHuffman(tree);
  uint32_t count = 0;

  while (count < UncompressedLength) {
    const unsigned symbol = DecodeSymbol(tree, in);
    if (symbol < 256) {
      out.Literal(static_cast<uint8_t>(symbol), count);
      ++count;
      continue;
    }
    const unsigned r = (RING_START + count) & kRingMask;
    const unsigned start = (r - DecodePosition(in) - 1) & kRingMask;
    // A stream cut short can end in a copy that reaches past the end: stop at the end, so the
    // room is known once per copy rather than looked at for every byte.
    unsigned length = symbol - 255 + THRESHOLD;
    if (length > UncompressedLength - count) length = UncompressedLength - count;
    out.Copy(start, length, count, true);
    count += length;
  }
  return count;
}

template <class Bits>
uint32_t DecodeFrom(const Bits& in, WritePtrFunction* WritePtr, const Slot& destination, uint32_t UncompressedLength,
                    uint16_t type, bool overlaps) {
  const auto loop = [&](auto out) { return Decode(in, out, UncompressedLength); };
  const bool toMemory = (type & kDestinationKindMask) == DEST_MEMORY;
  return DecodeTo<RING_START, kSpill>(loop, g_ringTailKept, WritePtr, destination, type, toMemory,
                                      UncompressedLength, overlaps);
}

}  // namespace

uint32_t LZHDecompress(Slot source, Slot destination, uint32_t UncompressedLength, uint32_t CompressedLength,
                       uint16_t type, const StreamSet& streams) {
  if (UncompressedLength == 0) return 0;
  // The bytes ReadPtr would take from the block: up to the count, never past the block.
  const uint32_t room = FarRoom(source.far);
  const uint8_t* first = FarAddress(source.far);
  const uint8_t* end = first + (CompressedLength < room ? CompressedLength : room);
  // Reading ahead, and writing ahead, are unseen only while the output cannot land on input
  // not yet read.
  const bool overlaps = (type & kSourceKindMask) == SRC_MEMORY && (type & kDestinationKindMask) == DEST_MEMORY &&
                        OutputMeetsInput(first, end, destination.far);
  if ((type & kSourceKindMask) == SRC_MEMORY && !overlaps) {
    MemoryBits in{first, end};
    return DecodeFrom(in, streams.WritePtr, destination, UncompressedLength, type, false);
  }
  SlotBits in{streams.ReadPtr, source, type, CompressedLength};
  return DecodeFrom(in, streams.WritePtr, destination, UncompressedLength, type, overlaps);
}
