/*
 * Builds a document from fuzzer bytes with its window always inside 80 by 25 and its colours
 * masked to their ranges. The rest of the input becomes the text, ending in a NUL, and both the
 * first page and the text point at that text.
 */
#include "fuzz/fuzz_document.h"

namespace {

constexpr int kColumns = 80;
constexpr int kRows = 25;

// A value from 1 to `most`.
int16_t OneTo(uint8_t value, int most) { return static_cast<int16_t>(1 + value % most); }

}  // namespace

TextDocument FuzzDocument(FuzzInput& in, std::vector<uint8_t>& text) {
  TextDocument document;
  const int16_t left = OneTo(TakeByte(in), kColumns);
  const int16_t top = OneTo(TakeByte(in), kRows);
  document.left = left;
  // The right edge runs from left to 80. With left 75, the byte is taken modulo 6, giving 75 to
  // 80.
  document.right = static_cast<int16_t>(left + TakeByte(in) % (kColumns - left + 1));
  document.top = top;
  document.bottom = static_cast<int16_t>(top + TakeByte(in) % (kRows - top + 1));
  document.bgColor = TakeByte(in) & 0x07;
  document.fgColor = TakeByte(in) & 0x0F;
  const std::string markup = TakeRest(in);
  text.assign(markup.begin(), markup.end());
  text.push_back(0);
  document.pages[0] = FarPtr{text.data(), static_cast<uint32_t>(text.size()), 0};
  document.text = document.pages[0];
  return document;
}
