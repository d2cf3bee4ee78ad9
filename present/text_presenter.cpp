// TextPresenter: lays a document's page out in its window, run by run and code by code.
#include "present/text_presenter.h"

#include <cstddef>
#include <cstring>

#include "platform/console.h"
#include "platform/stop.h"
#include "present/markup.h"
#include "present/present_messages.h"
#include "present/presentation.h"

int16_t recursing = 0;

namespace {

constexpr uint8_t kTerminator = 0x00;
constexpr uint8_t kLineFeed = 0x0A;
constexpr uint8_t kBlank = 0x20;
constexpr int16_t kFooterRow = 25;
// The line buffer: one leading blank, the run, a terminator.
constexpr size_t kLineBufferBytes = 1 + kLongestRun + 1;

const uint8_t kEmptyText[1] = {kTerminator};

void PresentRun(const TextDocument& document, Presentation& state) {
  state.lineStart = false;
  const uint8_t* start = state.position;
  Run run = FindRun(start, state.column, document.right);
  if (run.stop == start && run.reachedEdge && state.column == document.left &&
      *start != kBlank && *start != kLineFeed) {
    // A window too narrow for one character: a fresh line would not help, so the
    // character goes out on a line of its own rather than never.
    run.stop = start + 1;
    run.scanColumn = Saturate16(state.column + 1);
  }
  const ptrdiff_t length = run.stop - start;
  if (length > kLongestRun) throw Stop(StopKind::Error, kRunTooLongMessage);

  if (recursing) state.row = kFooterRow;
  ConsoleGotoXY(state.centring ? state.column + document.left : state.column, state.row);
  if (!RunWritesNothing(start, run.stop)) {
    char line[kLineBufferBytes];
    line[0] = ' ';
    std::memcpy(line + 1, start, static_cast<size_t>(length));
    line[1 + length] = '\0';
    ConsolePrintRun(line);
  }

  state.position = PastRun(run.stop);
  state.column = run.scanColumn;
  if (run.stoppedAtLineEnd) state.centring = false;
  if (RunEndsLine(run.stop)) {  // a run that stops at a code leaves the cursor on the line
    state.column = document.left;
    state.row = Saturate16(state.row + 1);
  }
}

void PresentCode(const TextDocument& document, Presentation& state) {
  const uint8_t* caret = state.position;
  if (CodeStartsLine(caret, state.textStart, state.blockStart)) state.lineStart = true;
  const CodeRead code = ReadCode(caret);
  state.position = code.next;

  switch (code.code) {
    case MarkupCode::Tab:
      state.column = Saturate16(state.column + code.value);
      break;
    case MarkupCode::BackgroundColour:
      state.backgroundColor = static_cast<uint8_t>(code.value);
      ConsoleTextBackground(state.backgroundColor);
      break;
    case MarkupCode::TextColour:
      state.textColor = static_cast<uint8_t>(code.value);
      ConsoleTextColor(state.textColor);
      break;
    case MarkupCode::Column:
      state.column = static_cast<int16_t>(code.value);
      break;
    case MarkupCode::Row:
      state.row = static_cast<int16_t>(code.value);
      break;
    case MarkupCode::Centre:
      state.column = CentredColumn(document.left, document.right, code.argument);
      state.centring = true;
      break;
    case MarkupCode::TextEnd:
      state.running = false;
      state.result = 0;
      break;
    case MarkupCode::PageEnd:
      PresentPageEnd(document, state);
      break;
    case MarkupCode::CutOff:
      return;  // at the terminator, where presentation stops
    case MarkupCode::Unrecognised:
      break;
  }
  if (!state.running) return;
  state.position = PastCodeLineEnd(state.position, state.lineStart);
}

}  // namespace

const uint8_t* PageAddress(const TextDocument& document, int page) {
  if (page < 0 || page >= kMaxPageEntries) return kEmptyText;
  const uint8_t* address = FarAddress(document.pages[page]);
  return address != nullptr ? address : kEmptyText;
}

const uint8_t* PageBlockStart(const TextDocument& document, int page) {
  const uint8_t* address = PageAddress(document, page);
  return address == kEmptyText ? address : document.pages[page].block;
}

// A text that reaches its terminator without ^EP or ^XX ends there as ^XX would: it
// returns 0 without waiting for a key.
int16_t TextPresenter(TextDocument& document, int16_t mode) {
  Presentation state;
  if (mode == TP_PAGED || mode == TP_ANYKEY) mode = document.numPages > 1 ? TP_PAGED : TP_ANYKEY;
  state.mode = mode;
  state.textStart = PageAddress(document, 0);
  state.blockStart = PageBlockStart(document, 0);
  state.position = state.textStart;
  state.column = document.left;
  state.row = document.top;
  state.lastPage = static_cast<int16_t>(document.numPages - 1);
  state.textColor = document.fgColor;
  state.backgroundColor = document.bgColor;
  ConsoleTextColor(state.textColor);
  ConsoleTextBackground(state.backgroundColor);

  while (state.running && !AtTextEnd(state.position)) {
    if (AtCode(state.position))
      PresentCode(document, state);
    else
      PresentRun(document, state);
  }
  return state.running ? 0 : state.result;
}
