#include "tools/encode/convert_utf8.h"

#include <array>
#include <cstdio>

#include "platform/pc_glyphs.h"

namespace {

constexpr uint32_t kLineFeed = 0x0A;
constexpr uint32_t kCarriageReturn = 0x0D;
constexpr uint32_t kTab = 0x09;
constexpr uint32_t kByteOrderMark = 0xFEFF;
constexpr uint32_t kLargestCodePoint = 0x10FFFF;

// Characters that other tables give for a PC glyph that ours names differently.
struct Alternative {
  uint32_t codePoint;
  uint8_t pc;
};
constexpr Alternative kAlternatives[] = {
    {0x03B2, 0xE1},  // beta, drawn like the sharp s
    {0x03BC, 0xE6},  // mu, the micro sign's glyph
    {0x2126, 0xEA},  // ohm sign, the omega's glyph
    {0x2211, 0xE4},  // n-ary sum, the sigma's glyph
    {0x03D5, 0xED},  // phi symbol
    {0x2205, 0xED},  // empty set, drawn as phi
    {0x2208, 0xEE},  // element of, drawn as epsilon
};

// What to write instead, for the characters that editors put in by themselves.
struct Hint {
  uint32_t codePoint;
  const char* instead;
};
constexpr Hint kHints[] = {
    {0x2018, "'"},   {0x2019, "'"},   {0x201A, "'"}, {0x201C, "\""}, {0x201D, "\""}, {0x201E, "\""},
    {0x2013, "-"},   {0x2014, "-"},   {0x2026, "..."}, {0x2212, "-"}, {0x00D7, "x"},
};

// The PC character for each code point that has one; 0 for none. 00h shows a blank, which
// is 20h's glyph too, so a blank reads back as 20h.
struct PcTable {
  std::array<uint8_t, 0x10000> byCodePoint{};
};

PcTable MakePcTable() {
  PcTable table;
  for (int byte = 0xFF; byte >= 0x01; --byte)
    table.byCodePoint[GlyphCodePoint(static_cast<uint8_t>(byte))] = static_cast<uint8_t>(byte);
  for (const Alternative& alternative : kAlternatives) table.byCodePoint[alternative.codePoint] = alternative.pc;
  return table;
}

std::string DescribeCodePoint(const std::string& utf8, size_t at, size_t length, uint32_t codePoint) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", codePoint);
  std::string text = name;
  if (codePoint >= 0x20 && codePoint != 0x7F && !(codePoint >= 0x80 && codePoint < 0xA0))
    text += " \"" + utf8.substr(at, length) + "\"";
  return text;
}

std::string ProblemText(const std::string& utf8, size_t at, size_t length, uint32_t codePoint) {
  if (codePoint == kTab) return "a tab: the shell has no tab stops (use blanks, or ^TB)";
  if (codePoint == kCarriageReturn) return "a CR that ends no line (only CR LF and LF do)";
  if (codePoint < 0x20 || codePoint == 0x7F) return "control character " + DescribeCodePoint(utf8, at, length, codePoint);
  std::string text = "no PC character for " + DescribeCodePoint(utf8, at, length, codePoint);
  for (const Hint& hint : kHints)
    if (hint.codePoint == codePoint) text += std::string(" (write ") + hint.instead + " instead)";
  return text;
}

}  // namespace

uint8_t PcCharacterOf(uint32_t codePoint) {
  static const PcTable table = MakePcTable();
  return codePoint <= 0xFFFF ? table.byCodePoint[codePoint] : 0;
}

size_t DecodeUtf8(const std::string& bytes, size_t at, uint32_t& codePoint) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
  const uint8_t lead = byte(at);
  size_t length = 0;
  uint32_t smallest = 0;
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, smallest = 0x80, codePoint = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, smallest = 0x800, codePoint = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, smallest = 0x10000, codePoint = lead & 0x07;
  } else {
    return 0;
  }
  if (at + length > bytes.size()) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    codePoint = (codePoint << 6) | (byte(at + i) & 0x3F);
  }
  const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
  if (codePoint < smallest || codePoint > kLargestCodePoint || surrogate) return 0;
  return length;
}

std::vector<ConversionProblem> ConvertUtf8ToPc(const std::string& utf8, std::string& pc) {
  std::vector<ConversionProblem> problems;
  pc.clear();
  int line = 1;
  int column = 1;
  size_t at = 0;
  uint32_t first = 0;
  if (!utf8.empty() && DecodeUtf8(utf8, 0, first) == 3 && first == kByteOrderMark) at = 3;
  while (at < utf8.size()) {
    uint32_t codePoint = 0;
    const size_t length = DecodeUtf8(utf8, at, codePoint);
    if (length == 0) {
      char text[64];
      std::snprintf(text, sizeof text, "byte %02Xh is not UTF-8", static_cast<uint8_t>(utf8[at]));
      problems.push_back({line, column, text});
      ++at;
      ++column;
      continue;
    }
    const bool crLf = codePoint == kCarriageReturn && at + 1 < utf8.size() && utf8[at + 1] == '\n';
    if (codePoint == kLineFeed || crLf) {
      pc += "\r\n";
      at += crLf ? 2 : 1;
      ++line;
      column = 1;
      continue;
    }
    // 0Ah and 0Dh are line ends in a text, so their glyphs cannot be written in one.
    const bool control = codePoint < 0x20 || codePoint == 0x7F;
    const uint8_t mapped = control ? 0 : PcCharacterOf(codePoint);
    if (mapped != 0 && mapped != 0x0A && mapped != 0x0D) pc += static_cast<char>(mapped);
    else problems.push_back({line, column, ProblemText(utf8, at, length, codePoint)});
    at += length;
    ++column;
  }
  return problems;
}
