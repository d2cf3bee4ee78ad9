// TextPresenter: lays a document's page out in its window, run by run and code by code.
#include "present/text_presenter.h"

#include <cstddef>
#include <cstring>
#include <limits>

#include "platform/console.h"
#include "platform/fatal_error.h"
#include "present/markup.h"
#include "present/presentation.h"

int16_t recursing = 0;

namespace {

constexpr uint8_t kTerminator = 0x00;
constexpr uint8_t kLineFeed = 0x0A;
constexpr uint8_t kBlank = 0x20;
constexpr uint8_t kCaret = '^';
constexpr int16_t kFooterRow = 25;
// The line buffer: one leading blank, the run, a terminator.
constexpr ptrdiff_t kLongestRun = 149;
constexpr size_t kLineBufferBytes = 1 + kLongestRun + 1;

const uint8_t kEmptyText[1] = {kTerminator};

// Columns and rows saturate instead of wrapping, so no text can come back onto the screen
// from far off it.
int16_t Advance(int16_t value, int by) {
  const int sum = value + by;
  if (sum > std::numeric_limits<int16_t>::max()) return std::numeric_limits<int16_t>::max();
  if (sum < std::numeric_limits<int16_t>::min()) return std::numeric_limits<int16_t>::min();
  return static_cast<int16_t>(sum);
}

bool IsCode(const uint8_t* letters, char first, char second) {
  return letters[0] == first && letters[1] == second;
}

void PresentRun(const TextDocument& document, Presentation& state) {
  state.lineStart = false;
  const uint8_t* start = state.position;
  Run run = FindRun(start, state.column, document.right);
  if (run.stop == start && run.reachedEdge && state.column == document.left &&
      *start != kBlank && *start != kLineFeed) {
    // A window too narrow for one character: a fresh line would not help, so the
    // character goes out on a line of its own rather than never.
    run.stop = start + 1;
    run.scanColumn = Advance(state.column, 1);
  }
  const ptrdiff_t length = run.stop - start;
  if (length > kLongestRun) FatalError("SHELL ERROR : Print buffer string too long!");

  if (recursing) state.row = kFooterRow;
  ConsoleGotoXY(state.centring ? state.column + document.left : state.column, state.row);
  if (!(length == 0 && *start == kLineFeed)) {  // an empty built-in line writes nothing
    char line[kLineBufferBytes];
    line[0] = ' ';
    std::memcpy(line + 1, start, static_cast<size_t>(length));
    line[1 + length] = '\0';
    ConsolePrintRun(line);
  }

  state.position = run.stop;
  state.column = run.scanColumn;
  if (run.stoppedAtLineEnd) state.centring = false;
  if (*state.position == kBlank || *state.position == kLineFeed) ++state.position;
  if (*run.stop != kCaret) {  // a run that stops at a code leaves the cursor on the line
    state.column = document.left;
    state.row = Advance(state.row, 1);
  }
}

void PresentCode(const TextDocument& document, Presentation& state) {
  const uint8_t* caret = state.position;
  if (caret != state.textStart && caret > state.blockStart && caret[-1] == kLineFeed) state.lineStart = true;
  const uint8_t* letters = caret + 1;
  const uint8_t* p = SkipArgument(letters, 2);
  state.position = p;
  if (p - letters < 2) return;  // cut off by the terminator, where presentation stops

  if (IsCode(letters, 'T', 'B')) {
    state.column = Advance(state.column, ParseHex(p, 1));
    state.position = SkipArgument(p, 1);
  } else if (IsCode(letters, 'B', 'G')) {
    state.backgroundColor = static_cast<uint8_t>(ParseHex(p, 1));
    ConsoleTextBackground(state.backgroundColor);
    state.position = SkipArgument(p, 1);
  } else if (IsCode(letters, 'F', 'G')) {
    state.textColor = static_cast<uint8_t>(ParseHex(p, 1));
    ConsoleTextColor(state.textColor);
    state.position = SkipArgument(p, 1);
  } else if (IsCode(letters, 'G', 'X')) {
    state.column = static_cast<int16_t>(ParseHex(p, 3));
    state.position = SkipArgument(p, 3);
  } else if (IsCode(letters, 'G', 'Y')) {
    state.row = static_cast<int16_t>(ParseHex(p, 3));
    state.position = SkipArgument(p, 3);
  } else if (IsCode(letters, 'C', 'E')) {
    const int width = document.right - document.left + 1 - CentreCount(p);
    state.column = static_cast<int16_t>(width / 2);  // truncates toward zero, as 16-bit code did
    state.centring = true;
  } else if (IsCode(letters, 'X', 'X')) {
    state.running = false;
    state.result = 0;
  } else if (IsCode(letters, 'E', 'P')) {
    PresentPageEnd(document, state);
  }
  if (!state.running) return;

  // A file line made only of codes leaves no line behind: its blank and LF go too.
  if (state.lineStart && state.position[0] == kBlank && state.position[1] == kLineFeed) state.position += 2;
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

  while (state.running && *state.position != kTerminator) {
    if (*state.position == kCaret)
      PresentCode(document, state);
    else
      PresentRun(document, state);
  }
  return state.running ? 0 : state.result;
}
