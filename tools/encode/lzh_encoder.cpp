// LZH encoder: LZSS parsing over a full search of the window, each literal or copy length coded
// from an adaptive Huffman tree that is updated exactly as the decoder updates its own, and
// each copy position coded with the fixed prefix code for its upper 6 bits.
//
// The codes adapt as the stream goes, so no parse is known to be shortest. The encoder codes
// two: the greedy one (the longest copy at every step, from the nearest place), and the parse
// that is shortest under the code lengths that the greedy parse's symbol counts suggest; it
// keeps the shorter stream. (Parsing again under the second parse's counts gains a few tenths
// of a percent for a fifth more time.)
#include "tools/encode/lzh_encoder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "tools/encode/copy_table.h"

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
      // Frequencies rise with the index (the sentinel at T tops them): the last one below
      // `weight` is found by halving.
      const unsigned l =
          static_cast<unsigned>(std::lower_bound(freq.begin() + node + 1, freq.end(), weight) - freq.begin()) - 1;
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
  uint32_t pending = 0;  // bits not yet a whole byte, at the bottom
  unsigned pendingBits = 0;
};

// `length` at most 24.
void PutBits(BitWriter& out, uint32_t code, unsigned length) {
  out.pending = out.pending << length | code;
  out.pendingBits += length;
  while (out.pendingBits >= 8) {
    out.pendingBits -= 8;
    out.bytes.push_back(static_cast<char>(out.pending >> out.pendingBits));
  }
  out.pending &= (1u << out.pendingBits) - 1;
}

// The decoder reads zero bits after the end, so the last byte is padded with zeros.
void FlushBits(BitWriter& out) {
  if (out.pendingBits > 0) out.bytes.push_back(static_cast<char>(out.pending << (8 - out.pendingBits)));
  out.pending = 0;
  out.pendingBits = 0;
}

void EncodeSymbol(HuffmanTree& tree, BitWriter& out, unsigned symbol) {
  // Walk from the leaf to the root, noting which child each step came from; the path from the
  // root down is then those bits, last noted first. Weights below 0x8000 keep the tree under
  // 64 levels deep (a Fibonacci bound).
  uint64_t path = 0;
  unsigned depth = 0;
  for (unsigned node = tree.parent[symbol + T]; node != R; node = tree.parent[node]) {
    path |= uint64_t{static_cast<unsigned>(node - tree.child[tree.parent[node]])} << depth;
    ++depth;
  }
  for (; depth > 16; depth -= 16) PutBits(out, static_cast<uint32_t>(path >> (depth - 16)) & 0xFFFFu, 16);
  PutBits(out, static_cast<uint32_t>(path) & ((1u << depth) - 1), depth);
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

// ---- Parses ------------------------------------------------------------------------------
// Work on a history: the decoder's 4066 leading spaces followed by the input, so that history
// index h sits at ring position h mod 4096 in the decoder.

unsigned SymbolOf(const std::string& raw, size_t at, const LzItem& item) {
  return item.length == 1 ? static_cast<uint8_t>(raw[at]) : 256 - THRESHOLD - 1 + item.length;
}

LzParse GreedyParse(const CopyTable& copies, size_t inputBytes) {
  LzParse parse;
  for (size_t at = 0; at < inputBytes;) {
    const CopyChoice longest = copies.Longest(RING_START + at);
    if (longest.length >= kShortestCopy) {
      parse.push_back(LzItem{longest.length, longest.distance});
      at += longest.length;
    } else {
      parse.push_back(LzItem{});
      ++at;
    }
  }
  return parse;
}

// Bits for each symbol as often as `parse` uses it (each symbol counted once more, so that
// none is free), and for each copy position as the fixed code spends them.
struct CodeCosts {
  std::array<float, N_CHAR> symbol{};
  std::array<float, 64> upper{};
};

CodeCosts CostsAfter(const std::string& raw, const LzParse& parse, const PositionCodes& codes) {
  std::array<uint32_t, N_CHAR> counts;
  counts.fill(1);
  uint32_t total = N_CHAR;
  size_t at = 0;
  for (const LzItem& item : parse) {
    ++counts[SymbolOf(raw, at, item)];
    ++total;
    at += item.length;
  }
  CodeCosts costs;
  for (unsigned s = 0; s < N_CHAR; ++s) costs.symbol[s] = std::log2(static_cast<float>(total) / counts[s]);
  for (unsigned u = 0; u < 64; ++u) costs.upper[u] = static_cast<float>(codes.length[u] + 6);
  return costs;
}

// The parse of fewest bits under `costs`: a shortest path over the input positions.
LzParse CheapestParse(const std::string& raw, const CopyTable& copies, const CodeCosts& costs) {
  const size_t inputBytes = raw.size();
  struct Step {
    float bits = std::numeric_limits<float>::infinity();
    LzItem item;
  };
  std::vector<Step> steps(inputBytes + 1);
  steps[0].bits = 0;
  for (size_t at = 0; at < inputBytes; ++at) {
    const float here = steps[at].bits;
    const float literal = here + costs.symbol[static_cast<uint8_t>(raw[at])];
    if (literal < steps[at + 1].bits) steps[at + 1] = Step{literal, LzItem{}};
    unsigned length = static_cast<unsigned>(kShortestCopy);
    for (const CopyChoice* choice = copies.begin(RING_START + at); choice != copies.end(RING_START + at); ++choice) {
      const float position = here + costs.upper[(choice->distance - 1u) >> 6];
      for (; length <= choice->length; ++length) {
        const float bits = position + costs.symbol[256 - THRESHOLD - 1 + length];
        if (bits < steps[at + length].bits) steps[at + length] = Step{bits, LzItem{static_cast<uint16_t>(length), choice->distance}};
      }
    }
  }
  LzParse parse;
  for (size_t at = inputBytes; at > 0; at -= steps[at].item.length) parse.push_back(steps[at].item);
  return {parse.rbegin(), parse.rend()};
}

}  // namespace

std::string LzhEncodeItems(const std::string& raw, const LzParse& items) {
  HuffmanTree tree;
  StartTree(tree);
  const PositionCodes codes = BuildPositionCodes();
  BitWriter out;
  out.bytes.reserve(raw.size() + raw.size() / 8);
  size_t at = 0;
  for (const LzItem& item : items) {
    EncodeSymbol(tree, out, SymbolOf(raw, at, item));
    if (item.length > 1) EncodePosition(codes, out, item.distance - 1u);
    at += item.length;
  }
  FlushBits(out);
  return out.bytes;
}

std::string LzhEncode(const std::string& raw) {
  std::string history(RING_START, ' ');
  history += raw;
  const CopyTable copies(history, RING_START, N, F);
  const PositionCodes codes = BuildPositionCodes();

  const LzParse greedy = GreedyParse(copies, raw.size());
  std::string greedyStream = LzhEncodeItems(raw, greedy);
  std::string cheapest = LzhEncodeItems(raw, CheapestParse(raw, copies, CostsAfter(raw, greedy, codes)));
  return cheapest.size() < greedyStream.size() ? cheapest : greedyStream;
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
