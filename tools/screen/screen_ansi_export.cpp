#include <cstdint>

#include "tools/screen/screen_ansi.h"

namespace {

constexpr uint8_t kBell = 0x07;
constexpr uint8_t kShiftIn = 0x0F;
constexpr uint8_t kEndOfFile = 0x1A;
constexpr uint8_t kEscape = 0x1B;
constexpr uint8_t kDelete = 0x7F;
constexpr size_t kSauceBytes = 128;

// Every colour change is written whole, from a reset, so no earlier state can leak into it.
void AppendAttribute(std::string& out, uint8_t attribute) {
  out += "\x1b[0";
  if (attribute & 0x08) out += ";1";
  if (attribute & 0x80) out += ";5";
  out += ";" + std::to_string(30 + SwapAnsiPcColour(attribute & 0x07));
  out += ";" + std::to_string(40 + SwapAnsiPcColour((attribute >> 4) & 0x07)) + "m";
}

// The PC shows a glyph for every character, but a terminal or a reader acts on these: BEL to
// SI (backspace, tab, line feed, shift out...), the end-of-file mark, ESC and DEL. 01h-06h and
// 10h-1Fh otherwise, and 80h-9Fh, are the PC's glyphs and letters and stand as they are.
bool CannotStandInText(uint8_t character) {
  return (character >= kBell && character <= kShiftIn) || character == kEndOfFile || character == kEscape ||
         character == kDelete;
}

bool IsClearedCell(const ScreenCells& screen, int column, int row) {
  return CellCharacter(screen, column, row) == ' ' && CellAttribute(screen, column, row) == kDefaultScreenAttribute;
}

}  // namespace

std::string ScreenToAnsi(const ScreenCells& screen) {
  // Reset, then clear to blanks of attribute 07h, so each row need only go as far as its
  // last cell that differs from that.
  std::string out = "\x1b[0m\x1b[2J";
  int shown = kDefaultScreenAttribute;
  for (int row = 0; row < kScreenHeight; ++row) {
    int end = kScreenWidth;
    while (end > 0 && IsClearedCell(screen, end - 1, row)) --end;
    if (end == 0) continue;
    out += "\x1b[" + std::to_string(row + 1) + ";1H";
    for (int column = 0; column < end; ++column) {
      const uint8_t attribute = CellAttribute(screen, column, row);
      const uint8_t character = CellCharacter(screen, column, row);
      if (attribute != shown) {
        AppendAttribute(out, attribute);
        shown = attribute;
      }
      if (CannotStandInText(character)) {
        // Our own sequence puts it in place; the cursor move after it keeps other readers aligned.
        out += "\x1b[<" + std::to_string(character) + "~\x1b[C";
      } else {
        out += static_cast<char>(character);
      }
    }
  }
  out += "\x1b[0m";
  // A reader takes art whose 128th byte from the end starts "SAUCE" for a SAUCE record and
  // drops that tail; a screen showing the word there must not be read that way.
  while (out.size() >= kSauceBytes && out.compare(out.size() - kSauceBytes, 5, "SAUCE") == 0) out += "\x1b[0m";
  // Nor may it be taken for UTF-8, which a few high characters in a row can look like.
  if (IsMultiByteUtf8(out)) out += SauceRecordForAnsi(out.size());
  return out;
}
