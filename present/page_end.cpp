// The page end (^EP): the mode's footer on the bottom row, then its key dialogue.
#include <cstring>

#include "platform/console.h"
#include "platform/stop.h"
#include "platform/keyboard.h"
#include "platform/scan_codes.h"
#include "present/present_messages.h"
#include "present/presentation.h"
#include "present/text_presenter.h"

namespace {

constexpr int kEsc = 27;
constexpr int kEnter = 13;
constexpr int kPageNumberColumn = 35;
constexpr int kPageNumberRow = 25;
constexpr int kYellow = 14;
constexpr int kRed = 4;

// Footers are markup too; the presenter writes into a text for a moment, so they are writable.
char MenuFooterText[] = "^FGF^BG4Press number to select ^TBF^TBF^TB3[ESC] to Quit^XX";
char PagedFooterText[] = "^FGF^BG4ARROWS & PAGE keys^TB9^TBF^TBD[ESC] for menu^XX";
char AnyKeyFooterText[] = "^CE^FGF^BG4Press any key to continue.^XX";

void DrawFooter(const TextDocument& document, const Presentation& state, char* text) {
  TextDocument footer;
  footer.pages[0] = FarPtr{reinterpret_cast<uint8_t*>(text), static_cast<uint32_t>(std::strlen(text) + 1), 0};
  footer.left = document.left;
  footer.right = document.right;
  footer.top = document.bottom;
  footer.bottom = document.bottom;
  footer.bgColor = state.backgroundColor;
  footer.fgColor = document.fgColor;
  // Cleared however the footer ends: a caller that goes on after a stop presents afresh.
  struct Recursing {
    Recursing() { recursing = 1; }
    ~Recursing() { recursing = 0; }
  } during;
  TextPresenter(footer, TP_MENU);
}

void RestoreDocumentColours(const TextDocument& document) {
  ConsoleTextColor(document.fgColor);
  ConsoleTextBackground(document.bgColor);
}

void Finish(Presentation& state, int16_t result) {
  state.running = false;
  state.result = result;
}

void TurnPage(const TextDocument& document, Presentation& state, int16_t page) {
  state.page = page;
  state.column = document.left;
  state.row = document.top;
  state.position = PageAddress(document, page);
  state.blockStart = PageBlockStart(document, page);
  DrawBackground();
}

// Waits for ESC or a page key that leads somewhere; the key's page is then shown.
void PagedDialogue(const TextDocument& document, Presentation& state) {
  ConsoleGotoXY(kPageNumberColumn, kPageNumberRow);
  ConsoleTextColor(kYellow);
  ConsoleTextBackground(kRed);
  ConsolePrintf("Page %d of %d", state.page + 1, state.lastPage + 1);
  RestoreDocumentColours(document);
  for (;;) {
    const int key = ReadKeyExtended();
    if (key == kEsc) return Finish(state, 0);
    if ((key == kScanUp || key == kScanPageUp || key == kScanLeft) && state.page != 0)
      return TurnPage(document, state, static_cast<int16_t>(state.page - 1));
    if ((key == kScanDown || key == kScanPageDown || key == kScanRight) && state.page < state.lastPage)
      return TurnPage(document, state, static_cast<int16_t>(state.page + 1));
  }
}

}  // namespace

void PresentPageEnd(const TextDocument& document, Presentation& state) {
  if (recursing) throw Stop(StopKind::Error, kRecursingPageEndMessage);
  switch (state.mode) {
    case TP_MENU: {
      DrawFooter(document, state, MenuFooterText);
      RestoreDocumentColours(document);
      for (;;) {  // raw bytes: an extended key's scan code counts as a character
        const int key = KeyRead();
        if (key >= '1' && key <= '5') return Finish(state, static_cast<int16_t>(key - '0'));
        if (key == kEsc) return Finish(state, 6);
      }
    }
    case TP_PAGED:
      DrawFooter(document, state, PagedFooterText);
      return PagedDialogue(document, state);
    case TP_ANYKEY:
      DrawFooter(document, state, AnyKeyFooterText);
      FlushKeys();
      KeyRead();
      return Finish(state, 0);
    case TP_ENTER_ESC:
      for (;;) {
        const int key = ReadKeyExtended();
        if (key == kEsc) return Finish(state, 0);
        if (key == kEnter) return Finish(state, 1);
      }
    case TP_KEY_ESC:
      return Finish(state, ReadKeyExtended() == kEsc ? 0 : 1);
    case TP_ONE_TWO_ESC:
      for (;;) {
        const int key = ReadKeyExtended();
        if (key == kEsc) return Finish(state, 0);
        if (key == '1') return Finish(state, 1);
        if (key == '2') return Finish(state, 2);
      }
    default:
      return;  // other modes read on past a page end
  }
}
