// IndexPages: prepares a loaded text in place (CR LF to blank LF) and finds its page starts.
#include "platform/stop.h"
#include "present/markup.h"
#include "present/present_messages.h"

namespace {

constexpr uint8_t kTerminator = 0x00;
constexpr uint8_t kCarriageReturn = 0x0D;
constexpr uint8_t kLineFeed = 0x0A;
constexpr uint8_t kBlank = 0x20;

}  // namespace

void IndexPages(TextDocument& document) {
  const FarPtr start = document.pages[0];
  uint8_t* const text = FarAddress(start);
  document.numPages = 1;  // entry 0 counts until the end
  if (text != nullptr) {
    uint8_t* p = text;
    while (*p != kTerminator) {
      const uint8_t b = *p++;
      if (b == kCarriageReturn && *p == kLineFeed) {
        p[-1] = kBlank;
        ++p;
      } else if (AtCode(p - 1)) {
        // Only the two letters are skipped: the index reads arguments as ordinary text.
        const CodeRead code = ReadCode(p - 1);
        p += code.argument - p;  // a code cut off by the terminator ends here
        if (code.code == MarkupCode::PageEnd) {
          if (document.numPages >= kMaxPageEntries)
            StopWithError(kTooManyPagesFormat, document.numPages);
          document.pages[document.numPages] = FarOffsetBy(start, static_cast<uint32_t>(p - text));
          ++document.numPages;
        }
      }
    }
  }
  --document.numPages;
}
