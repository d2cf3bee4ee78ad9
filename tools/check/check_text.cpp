#include "tools/check/check_text.h"

#include "present/markup.h"

namespace {

constexpr uint8_t kTerminator = 0x00;
constexpr uint8_t kLineFeed = 0x0A;
constexpr uint8_t kCarriageReturn = 0x0D;
constexpr uint8_t kBlank = 0x20;

}  // namespace

ShellText PrepareLikeTheShell(const std::string& bytes) {
  ShellText text;
  text.bytes.assign(bytes.begin(), bytes.end());
  text.bytes.back() = kTerminator;
  text.end = 0;
  while (text.bytes[text.end] != kTerminator) ++text.end;
  text.bytes.resize(text.end);
  text.bytes.push_back(kTerminator);
  text.bytes.push_back(kTerminator);
  // One scan, as the page index makes it: a CR LF is folded where the scan meets its CR, and a
  // caret takes the two bytes after it as its code letters, a CR LF among them left as it is.
  uint8_t* const start = text.bytes.data();
  for (uint8_t* p = start; !AtTextEnd(p);) {
    if (p[0] == kCarriageReturn && p[1] == kLineFeed) {
      p[0] = kBlank;
      p += 2;
    } else if (AtCode(p)) {
      const CodeRead code = ReadCode(p);
      if (code.code == MarkupCode::PageEnd) text.pageEnds.push_back(static_cast<size_t>(p - start));
      p += code.argument - p;
    } else {
      ++p;
    }
  }
  return text;
}
