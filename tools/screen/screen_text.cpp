/*
 * Lays a text file out on a blank screen in one attribute. ReadScreenSource gives the symbols,
 * each LF ends a row, and a symbol's low byte becomes the cell's character.
 */
#include "tools/screen/screen_text.h"

#include <cstdint>

namespace {

constexpr SourceSymbol kLineFeed = 0x0A;
constexpr SourceSymbol kCarriageReturn = 0x0D;
constexpr SourceSymbol kEndOfFile = 0x1A;

}  // namespace

TextImport ScreenFromText(const std::string& file, uint8_t attribute, SourceCharset charset) {
  TextImport result;
  result.screen = BlankScreen(attribute);
  result.source = ReadScreenSource(file, ReadsAsUtf8(file, charset));
  const std::vector<SourceSymbol>& text = result.source.symbols;
  size_t end = text.size();
  if (end > 0 && text[end - 1] == kEndOfFile) --end;
  int row = 0;
  size_t lineStart = 0;
  while (lineStart < end) {
    // Only a raw LF byte ends a line; a decoded glyph carries 100h and never equals it.
    size_t lineEnd = lineStart;
    while (lineEnd < end && text[lineEnd] != kLineFeed) ++lineEnd;
    const size_t next = lineEnd + 1;
    // A CR is dropped only when an LF follows it within the text; a CR at the very end stays a
    // character.
    if (lineEnd > lineStart && text[lineEnd - 1] == kCarriageReturn && lineEnd < end) --lineEnd;
    if (row >= kScreenHeight) {
      ++result.linesDropped;
    } else {
      const size_t length = lineEnd - lineStart;
      if (length > static_cast<size_t>(kScreenWidth)) ++result.linesCut;
      // The uint8_t cast drops kDecodedGlyph and leaves the PC character.
      for (size_t column = 0; column < length && column < static_cast<size_t>(kScreenWidth); ++column)
        PutCell(result.screen, static_cast<int>(column), row, static_cast<uint8_t>(text[lineStart + column]), attribute);
    }
    ++row;
    lineStart = next;
  }
  result.source.symbols.clear();
  return result;
}
