/*
 * Lays raw bytes out on a blank screen in one attribute, one LF-ended line per row, with every
 * other byte drawn as its PC character.
 */
#include "tools/screen_text.h"

#include <cstdint>

namespace {

constexpr char kLineFeed = 0x0A;
constexpr char kCarriageReturn = 0x0D;
constexpr char kEndOfFile = 0x1A;

}  // namespace

TextImport ScreenFromText(const std::string& text, uint8_t attribute) {
  TextImport result;
  result.screen = BlankScreen(attribute);
  size_t end = text.size();
  if (end > 0 && text[end - 1] == kEndOfFile) --end;
  int row = 0;
  size_t lineStart = 0;
  while (lineStart < end) {
    size_t lineEnd = text.find(kLineFeed, lineStart);
    if (lineEnd == std::string::npos || lineEnd > end) lineEnd = end;
    const size_t next = lineEnd + 1;
    if (lineEnd > lineStart && text[lineEnd - 1] == kCarriageReturn && lineEnd < end) --lineEnd;
    if (row >= kScreenHeight) {
      ++result.linesDropped;
    } else {
      const size_t length = lineEnd - lineStart;
      // A line over 80 counts once as cut, and its first 80 characters are still drawn.
      if (length > static_cast<size_t>(kScreenWidth)) ++result.linesCut;
      for (size_t column = 0; column < length && column < static_cast<size_t>(kScreenWidth); ++column)
        PutCell(result.screen, static_cast<int>(column), row, static_cast<uint8_t>(text[lineStart + column]), attribute);
    }
    ++row;
    // After a final LF, `next` passes `end`, so "a\nb\n" fills rows 0 and 1 only, with no empty
    // third row.
    lineStart = next;
  }
  return result;
}
