// LZH encoder: greedy LZSS parsing with a hash-chain match finder, then each literal or copy
// length coded from an adaptive Huffman tree that is updated exactly as the decoder updates its
// own, and each copy position coded with the fixed prefix code for its upper 6 bits.
#include "tools/encode/lzh_encoder.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr unsigned N = 4096;             // ring size
constexpr unsigned F = 30;               // longest copy
constexpr unsigned THRESHOLD = 2;        // shortest copy is THRESHOLD + 1
constexpr unsigned N_CHAR = 256 - THRESHOLD + F;
constexpr unsigned T = 2 * N_CHAR - 1;
constexpr unsigned R = T - 1;
constexpr uint16_t MAX_FREQ = 0x8000;
constexpr unsigned RING_START = N - F;   // the decoder's ring holds spaces below this

// ---- The adaptive Huffman tree (kept in step with the decoder's) ------------------------

struct HuffmanTree {
  std::array<uint16_t, T + 1> frequency{};
  std::array<uint16_t, T> child{};
  std::array<uint16_t, T + N_CHAR> parent{};
};

void StartTree(HuffmanTree& tree) {
  for (unsigned s = 0; s < N_CHAR; ++s) {
    tree.frequency[s] = 1;
    tree.child[s] = static_cast<uint16_t>(s + T);
    tree.parent[s + T] = static_cast<uint16_t>(s);
  }
  unsigned i = 0;
  for (unsigned j = N_CHAR; j < T; ++j, i += 2) {
    tree.frequency[j] = static_cast<uint16_t>(tree.frequency[i] + tree.frequency[i + 1]);
    tree.child[j] = static_cast<uint16_t>(i);
    tree.parent[i] = static_cast<uint16_t>(j);
    tree.parent[i + 1] = static_cast<uint16_t>(j);
  }
  tree.frequency[T] = 0xFFFF;
  tree.parent[R] = 0;
}

void RebuildTree(HuffmanTree& tree) {
  auto& freq = tree.frequency;
  auto& child = tree.child;
  unsigned leaves = 0;
  for (unsigned i = 0; i < T; ++i) {
    if (child[i] < T) continue;
    freq[leaves] = static_cast<uint16_t>((freq[i] + 1u) / 2u);
    child[leaves] = child[i];
    ++leaves;
  }
  unsigned i = 0;
  for (unsigned j = N_CHAR; j < T; ++j, i += 2) {
    const uint16_t f = static_cast<uint16_t>(freq[i] + freq[i + 1]);
    unsigned k = j;
    while (freq[k - 1] > f) --k;  // after every node of equal weight
    for (unsigned m = j; m > k; --m) {
      freq[m] = freq[m - 1];
      child[m] = child[m - 1];
    }
    freq[k] = f;
    child[k] = static_cast<uint16_t>(i);
  }
  for (unsigned n = 0; n < T; ++n) {
    const unsigned c = child[n];
    tree.parent[c] = static_cast<uint16_t>(n);
    if (c < T) tree.parent[c + 1] = static_cast<uint16_t>(n);
  }
}

void UpdateTree(HuffmanTree& tree, unsigned symbol) {
  auto& freq = tree.frequency;
  auto& child = tree.child;
  auto& parent = tree.parent;
  if (freq[R] == MAX_FREQ) RebuildTree(tree);
  unsigned node = parent[symbol + T];
  do {
    const uint16_t weight = ++freq[node];
    if (freq[node + 1] < weight) {
      unsigned l = node + 1;
      while (freq[l] < weight) ++l;
      --l;
      freq[node] = freq[l];
      freq[l] = weight;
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

// ---- Bit output, most significant bit first ----------------------------------------------

struct BitWriter {
  std::string bytes;
  uint8_t pending = 0;      // bits not yet a whole byte, at the top
  unsigned pendingBits = 0;
};

void PutBit(BitWriter& out, unsigned bit) {
  out.pending = static_cast<uint8_t>(out.pending | (bit << (7 - out.pendingBits)));
  if (++out.pendingBits == 8) {
    out.bytes.push_back(static_cast<char>(out.pending));
    out.pending = 0;
    out.pendingBits = 0;
  }
}

void PutBits(BitWriter& out, unsigned code, unsigned length) {
  for (unsigned n = length; n > 0; --n) PutBit(out, (code >> (n - 1)) & 1u);
}

// The decoder reads zero bits after the end, so the last byte is padded with zeros.
void FlushBits(BitWriter& out) {
  if (out.pendingBits > 0) out.bytes.push_back(static_cast<char>(out.pending));
  out.pending = 0;
  out.pendingBits = 0;
}

void EncodeSymbol(HuffmanTree& tree, BitWriter& out, unsigned symbol) {
  // Walk from the leaf to the root, noting which child each step came from, then send the
  // path from the root down.
  std::array<uint8_t, T> path{};
  unsigned depth = 0;
  for (unsigned node = tree.parent[symbol + T]; node != R; node = tree.parent[node]) {
    path[depth++] = static_cast<uint8_t>(node - tree.child[tree.parent[node]]);
  }
  while (depth > 0) PutBit(out, path[--depth]);
  UpdateTree(tree, symbol);
}

// ---- Position code -----------------------------------------------------------------------

unsigned PositionCodeLength(unsigned upper) {
  if (upper < 1) return 3;
  if (upper < 4) return 4;
  if (upper < 12) return 5;
  if (upper < 24) return 6;
  if (upper < 48) return 7;
  return 8;
}

struct PositionCodes {
  std::array<uint8_t, 64> code{};
  std::array<uint8_t, 64> length{};
};

// Codes in increasing order of value, each the next free code of its length.
PositionCodes BuildPositionCodes() {
  PositionCodes codes;
  unsigned code = 0;
  unsigned previousLength = PositionCodeLength(0);
  for (unsigned upper = 0; upper < 64; ++upper) {
    const unsigned length = PositionCodeLength(upper);
    code <<= length - previousLength;
    previousLength = length;
    codes.code[upper] = static_cast<uint8_t>(code);
    codes.length[upper] = static_cast<uint8_t>(length);
    ++code;
  }
  return codes;
}

void EncodePosition(const PositionCodes& codes, BitWriter& out, unsigned position) {
  const unsigned upper = position >> 6;
  PutBits(out, codes.code[upper], codes.length[upper]);
  PutBits(out, position & 0x3F, 6);
}

// ---- Match finder ------------------------------------------------------------------------
// Works on a "virtual" text: the decoder's 4066 leading spaces followed by the input, so that
// virtual index v sits at ring position v mod 4096 in the decoder.

constexpr unsigned kHashBits = 15;
constexpr unsigned kChainSteps = 512;  // enough for good matches, bounded for speed

struct MatchFinder {
  const std::string* text = nullptr;
  std::vector<int32_t> head;
  std::vector<int32_t> previous;
};

unsigned HashAt(const std::string& text, size_t v) {
  const auto byte = [&](size_t i) { return static_cast<unsigned>(static_cast<uint8_t>(text[i])); };
  return ((byte(v) << 10) ^ (byte(v + 1) << 5) ^ byte(v + 2)) & ((1u << kHashBits) - 1);
}

void InsertPosition(MatchFinder& finder, size_t v) {
  if (v + 2 >= finder.text->size()) return;
  const unsigned hash = HashAt(*finder.text, v);
  finder.previous[v] = finder.head[hash];
  finder.head[hash] = static_cast<int32_t>(v);
}

struct Match {
  unsigned length = 0;
  unsigned distance = 0;  // 1..4096 bytes back
};

Match LongestMatch(const MatchFinder& finder, size_t current) {
  const std::string& text = *finder.text;
  Match best;
  if (current + 2 >= text.size()) return best;
  const size_t limit = text.size() - current < F ? text.size() - current : F;
  int32_t candidate = finder.head[HashAt(text, current)];
  for (unsigned steps = 0; candidate >= 0 && steps < kChainSteps; ++steps) {
    const size_t start = static_cast<size_t>(candidate);
    if (current - start > N) break;  // chains run backwards: everything further is out of reach
    size_t length = 0;
    while (length < limit && text[start + length] == text[current + length]) ++length;
    if (length > best.length) {
      best.length = static_cast<unsigned>(length);
      best.distance = static_cast<unsigned>(current - start);
      if (length == limit) break;
    }
    candidate = finder.previous[start];
  }
  return best;
}

}  // namespace

std::string LzhEncode(const std::string& raw) {
  std::string text(RING_START, ' ');
  text += raw;

  MatchFinder finder;
  finder.text = &text;
  finder.head.assign(1u << kHashBits, -1);
  finder.previous.assign(text.size(), -1);
  for (size_t v = 0; v < RING_START; ++v) InsertPosition(finder, v);

  HuffmanTree tree;
  StartTree(tree);
  const PositionCodes codes = BuildPositionCodes();
  BitWriter out;

  size_t current = RING_START;
  while (current < text.size()) {
    const Match match = LongestMatch(finder, current);
    if (match.length > THRESHOLD) {
      EncodeSymbol(tree, out, 256 - THRESHOLD - 1 + match.length);
      EncodePosition(codes, out, match.distance - 1);
      for (unsigned k = 0; k < match.length; ++k) InsertPosition(finder, current + k);
      current += match.length;
    } else {
      EncodeSymbol(tree, out, static_cast<uint8_t>(text[current]));
      InsertPosition(finder, current);
      ++current;
    }
  }
  FlushBits(out);
  return out.bytes;
}

std::string LzhMakeCmp1File(const std::string& raw) {
  const std::string stream = LzhEncode(raw);
  std::string file = "CMP1";
  const auto put = [&file](uint32_t value, unsigned bytes) {
    for (unsigned n = 0; n < bytes; ++n) file.push_back(static_cast<char>((value >> (8 * n)) & 0xFF));
  };
  put(2, 2);  // compression type: LZH
  put(static_cast<uint32_t>(raw.size()), 4);
  put(static_cast<uint32_t>(stream.size()), 4);
  return file + stream;
}
