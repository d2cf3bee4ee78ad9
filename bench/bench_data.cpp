/*
 * Builds reproducible benchmark inputs from a linear congruential generator whose state each
 * function passes by reference, so a given seed always yields the same bytes. ManualText draws
 * words by rank from a cumulative table of harmonic weights and lays them out through AppendWord
 * as capitalised, punctuated sentences, wrapped lines and blank-line paragraphs. LowRedundancyText
 * draws single symbols from a fixed frequency table. Both generators run past the size asked for
 * and then cut the result to exactly that size. ReadWholeFile is a separate helper that loads a
 * file in binary mode.
 */
#include "bench/bench_data.h"

#include <cstdio>
#include <vector>

namespace {

// Steps the state modulo 2^32 and drops its low 8 bits, the ones that repeat fastest in such a
// generator, so every result lies in 0 to 2^24 - 1.
uint32_t NextRandom(uint32_t& state) {
  state = state * 1664525u + 1013904223u;
  return state >> 8;
}

// Most used first; a word's weight falls with its rank, as word counts of real prose do.
const char* const kWords[] = {
    "the", "of", "and", "to", "a", "in", "is", "you", "that", "it", "for", "on", "your", "with", "as",
    "are", "be", "this", "at", "or", "by", "from", "have", "not", "can", "all", "will", "game", "one",
    "when", "each", "if", "an", "which", "there", "their", "more", "they", "has", "but", "into", "up",
    "out", "its", "any", "may", "player", "turn", "only", "other", "time", "these", "two", "some",
    "first", "then", "would", "also", "been", "new", "what", "over", "must", "after", "key", "where",
    "most", "through", "back", "use", "before", "every", "screen", "menu", "press", "order", "map",
    "three", "than", "city", "army", "gold", "left", "right", "moves", "enemy", "castle", "river",
    "north", "south", "east", "west", "supply", "harvest", "winter", "summer", "season", "battle",
    "troops", "forest", "mountain", "village", "road", "bridge", "market", "trade", "ship", "port",
    "fleet", "sail", "storm", "crew", "captain", "merchant", "price", "cost", "coins", "treasury",
    "tax", "rebels", "loyal", "council", "king", "queen", "heir", "crown", "banner", "knight",
    "archer", "spear", "shield", "siege", "walls", "tower", "gate", "guard", "watch", "scout",
    "spy", "report", "letter", "message", "choose", "select", "shown", "appears", "window", "option",
    "printer", "manual", "chapter", "page", "section", "example", "note", "remember", "never",
    "always", "often", "rarely", "quickly", "slowly", "carefully", "again", "still", "even",
    "however", "because", "while", "until", "during", "without", "between", "against", "under",
    "above", "across", "around", "near", "far", "large", "small", "strong", "weak", "rich", "poor",
    "old", "young", "early", "late", "whole", "half", "full", "empty", "ready", "able", "free",
    "safe", "lost", "won", "keeps", "takes", "gives", "makes", "brings", "sends", "holds", "builds",
    "raises", "lowers", "opens", "closes", "begins", "ends", "wins", "loses", "attacks", "defends",
    "marches", "rests", "waits", "pays", "buys", "sells", "counts", "grows", "falls", "rises",
    "fire", "water", "stone", "iron", "wood", "grain", "bread", "salt", "wool", "horses", "wagons",
    "people", "families", "workers", "farmers", "soldiers", "priests", "nobles", "province",
    "kingdom", "border", "coast", "valley", "plain", "hill", "lake", "island", "harbour",
    "difficulty", "computer", "keyboard", "arrow", "escape", "number", "score", "level", "saved",
    "loading", "disk", "directory", "program", "command", "install", "memory", "sound", "card",
};
// Derived from the array itself, so words can be added or removed with no other change.
constexpr size_t kWordCount = sizeof kWords / sizeof kWords[0];

// Rank r is chosen with weight proportional to 1 / (r + 1).
std::vector<uint32_t> CumulativeWeights() {
  std::vector<uint32_t> cumulative(kWordCount);
  uint32_t total = 0;
  for (size_t rank = 0; rank < kWordCount; ++rank) {
    // Integer division gives rank 0 a weight of 100000, rank 1 50000 and rank 2 33333, so the
    // table starts 100000, 150000, 183333; the final total stays far below 2^32.
    total += static_cast<uint32_t>(100000 / (rank + 1));
    cumulative[rank] = total;
  }
  return cumulative;
}

size_t PickRank(const std::vector<uint32_t>& cumulative, uint32_t& seed) {
  // The scan stops at the first rank whose running total exceeds target: target 120000 stops at
  // rank 1, since 100000 <= 120000 < 150000. Because target < back(), the scan always ends inside
  // the vector.
  const uint32_t target = NextRandom(seed) % cumulative.back();
  size_t rank = 0;
  while (cumulative[rank] <= target) ++rank;
  return rank;
}

// Appends a word to the line, breaking to a new one (CR LF) when it would pass column 72.
void AppendWord(std::string& text, size_t& lineLength, const std::string& word) {
  constexpr size_t kLineColumns = 72;
  // The break counts the separating blank: at length 68 a 4-letter word gives 68 + 1 + 4 = 73 >
  // 72, so it starts a new line. The lineLength != 0 guard keeps a word longer than 72 from
  // leaving an empty line.
  if (lineLength != 0 && lineLength + 1 + word.size() > kLineColumns) {
    text += "\r\n";
    lineLength = 0;
  }
  // A blank goes only between words on the same line, never at the start of one.
  if (lineLength != 0) {
    text += ' ';
    ++lineLength;
  }
  text += word;
  lineLength += word.size();
}

}  // namespace

std::string ManualText(size_t size, uint32_t seed) {
  const std::vector<uint32_t> cumulative = CumulativeWeights();
  std::string text;
  size_t lineLength = 0;
  // Whole paragraphs are added until size is reached, so the text normally overshoots.
  while (text.size() < size) {
    // Each paragraph has 2 to 6 sentences, and each sentence has 5 to 18 words. The order of the
    // NextRandom calls fixes the output for a seed, so reordering them changes every generated
    // text.
    const uint32_t sentences = 2 + NextRandom(seed) % 5;
    for (uint32_t s = 0; s < sentences; ++s) {
      const uint32_t words = 5 + NextRandom(seed) % 14;
      for (uint32_t w = 0; w < words; ++w) {
        std::string word = kWords[PickRank(cumulative, seed)];
        // This shift to upper case relies on every entry in kWords starting with a lowercase ASCII
        // letter.
        if (w == 0) word[0] = static_cast<char>(word[0] - 'a' + 'A');
        // The last word ends in '?' one time in eight and '.' otherwise; any other word gets a
        // comma one time in nine.
        if (w + 1 == words) word += NextRandom(seed) % 8 == 0 ? '?' : '.';
        else if (NextRandom(seed) % 9 == 0) word += ',';
        AppendWord(text, lineLength, word);
      }
    }
    text += "\r\n\r\n";  // a blank line between paragraphs
    // The CR LF pair that ends the paragraph leaves the next word at column 0.
    lineLength = 0;
  }
  // The cut can fall inside a word or between the CR and LF of a line end.
  text.resize(size);
  return text;
}

std::string LowRedundancyText(size_t size, uint32_t seed) {
  // Per-mille frequencies of the letters a to z in English, then the blank and the line end.
  static const uint32_t kPerMille[28] = {65, 12, 22, 34, 102, 18, 16, 49, 56, 1,  6,  32, 19, 54,
                                         60, 15, 1,  48, 51, 73, 22, 8,  19, 1,  16, 1,  180, 15};
  uint32_t total = 0;
  // The 28 weights sum to 996, so target lies in 0 to 995.
  for (uint32_t weight : kPerMille) total += weight;
  std::string text;
  text.reserve(size);
  while (text.size() < size) {
    uint32_t target = NextRandom(seed) % total;
    size_t symbol = 0;
    while (target >= kPerMille[symbol]) target -= kPerMille[symbol++];
    // Symbol 27 appends two bytes, so the text can overshoot by one, which the resize below trims.
    if (symbol < 26) text += static_cast<char>('a' + symbol);
    else if (symbol == 26) text += ' ';
    else text += "\r\n";
  }
  text.resize(size);
  return text;
}

std::string ReadWholeFile(const std::string& path) {
  std::string bytes;
  FILE* file = std::fopen(path.c_str(), "rb");
  // A file that cannot be opened gives the same empty result as an empty file.
  if (file == nullptr) return bytes;
  char chunk[4096];
  size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.append(chunk, got);
  std::fclose(file);
  return bytes;
}
