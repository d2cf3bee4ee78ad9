// Printing: the printer's readiness, the form feed, and PrintDocument, which lays a
// TextDocument out on paper a whole line at a time with the screen's run and centring rules.
#include "shell/print_document.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "platform/keyboard.h"
#include "platform/printer.h"
#include "platform/stop.h"
#include "present/markup.h"
#include "present/present_messages.h"

namespace {

constexpr uint8_t kReadyStatus = 0x90;  // selected, not busy, every error bit clear
constexpr int kEscape = 27;

constexpr uint8_t kTerminator = 0x00;
constexpr uint8_t kLineFeed = 0x0A;
constexpr uint8_t kBlank = 0x20;

constexpr int kLineColumns = 150;  // one paper line; index = column
constexpr int kPagesPerSheet = 2;
constexpr int kBlankLinesBeforeFirstRule = 2;
constexpr int kBlankLinesBetweenPages = 6;

constexpr char kLineEnd[] = "\r\n";
constexpr char kPageRule[] =
    "      --------------------------------------------------------------------\r\n";
static_assert(sizeof kPageRule - 1 == 76, "6 blanks, 68 hyphens, CR LF");

struct PaperLine {
  char cells[kLineColumns];
  int end = 0;            // the line ends after the last run placed (0..kLineColumns)
  bool holdsRun = false;  // a run was placed since the line was last sent
};

struct PrintState {
  const uint8_t* textStart = nullptr;
  const uint8_t* textEnd = nullptr;  // the terminator
  const uint8_t* position = nullptr;
  int column = 0;
  int page = 0;
  int lastPage = 0;
  int sheetPages = 0;  // pages sent on the current sheet since the last form feed
  bool running = true;
  bool lineStart = true;
  bool centring = false;
  bool endedAtLineEnd = false;
  bool lineComplete = false;
  PaperLine line;
};

// Sends bytes as the printer's formatted output would, with the bytes as the format:
// "%%" gives one '%', everything else goes out unchanged. Never used as a real format.
void SendLiteral(const char* text, size_t count) {
  char out[kLineColumns + sizeof kPageRule];
  size_t used = 0;
  for (size_t i = 0; i < count; ++i) {
    if (text[i] == '%' && i + 1 < count && text[i + 1] == '%') ++i;
    out[used++] = text[i];
    if (used == sizeof out) {
      PrinterWrite(out, used);
      used = 0;
    }
  }
  if (used > 0) PrinterWrite(out, used);
}

void SendText(const char* text) { SendLiteral(text, std::strlen(text)); }

void SendBlankLines(int count) {
  for (int i = 0; i < count; ++i) SendText(kLineEnd);
}

void ClearLine(PaperLine& line) {
  std::memset(line.cells, kBlank, sizeof line.cells);
  line.end = 0;
  line.holdsRun = false;
}

void SendLine(PaperLine& line) {
  const bool onlyBlanks =
      std::all_of(line.cells, line.cells + line.end, [](char c) { return c == static_cast<char>(kBlank); });
  if (!onlyBlanks) SendLiteral(line.cells, static_cast<size_t>(line.end));
  SendText(kLineEnd);
  ClearLine(line);
}

// Puts a run at `column`; whatever would fall outside the 150 columns is left off the paper.
void PlaceRun(PaperLine& line, int column, const uint8_t* run, int length) {
  const int first = std::clamp(column, 0, kLineColumns);
  const int last = std::clamp(column + length, 0, kLineColumns);
  for (int c = first; c < last; ++c) line.cells[c] = static_cast<char>(run[c - column]);
  line.end = last;
  line.holdsRun = true;
}

// A line that has not reached its end when printing stops or the page ends goes out as it is.
void SendPendingLine(PrintState& state) {
  if (state.line.holdsRun) SendLine(state.line);
}

void FinishPrinting(PrintState& state) {
  SendPendingLine(state);
  PrinterFormFeed();
  state.running = false;
}

bool InsideText(const PrintState& state, const uint8_t* p) {
  const std::less_equal<const uint8_t*> notAfter;
  return p != nullptr && notAfter(state.textStart, p) && notAfter(p, state.textEnd);
}

void PrintRun(PrintState& state, const TextDocument& document) {
  state.lineStart = false;
  const Run run = FindRun(state.position, Saturate16(state.column), document.right);
  state.endedAtLineEnd = run.stoppedAtLineEnd;
  if (run.stoppedAtLineEnd || run.reachedEdge) state.lineComplete = true;

  const int length = static_cast<int>(run.stop - state.position);
  if (length + 1 > kLineColumns) throw Stop(StopKind::Error, kRunTooLongMessage);

  // A window too narrow for even one character at its left edge would send empty lines forever.
  const bool stuck = length == 0 && run.reachedEdge && state.column == document.left &&
                     *run.stop != kBlank && *run.stop != kLineFeed && *run.stop != kTerminator;
  if (stuck) {
    FinishPrinting(state);
    return;
  }

  const int placeColumn = state.centring ? state.column + document.left : state.column;
  PlaceRun(state.line, placeColumn, state.position, length);
  if (state.lineComplete) {
    SendLine(state.line);
    state.lineComplete = false;
  }

  state.position = PastRun(run.stop);
  state.column = run.scanColumn;
  if (state.endedAtLineEnd) state.centring = false;
  if (RunEndsLine(run.stop)) state.column = document.left;
}

void EndPage(PrintState& state, const TextDocument& document) {
  SendPendingLine(state);
  if (state.page >= state.lastPage) {
    FinishPrinting(state);
    return;
  }
  if (++state.sheetPages == kPagesPerSheet) {
    PrinterFormFeed();
    state.sheetPages = 0;
    SendBlankLines(kBlankLinesBeforeFirstRule);
  } else {
    SendBlankLines(kBlankLinesBetweenPages);
  }
  SendText(kPageRule);

  state.column = document.left;
  ++state.page;
  const uint8_t* pageStart =
      state.page < kMaxPageEntries ? FarAddress(document.pages[state.page]) : nullptr;
  if (!InsideText(state, pageStart)) {  // a page table that does not match the text
    FinishPrinting(state);
    return;
  }
  state.position = pageStart;
}

// Colours and absolute positions mean nothing on paper: their arguments are only skipped.
void PrintCode(PrintState& state, const TextDocument& document) {
  if (CodeStartsLine(state.position, state.textStart, state.textStart)) state.lineStart = true;
  const CodeRead code = ReadCode(state.position);
  state.position = code.next;

  switch (code.code) {
    case MarkupCode::Tab:
      state.column = Saturate16(state.column + code.value);
      break;
    case MarkupCode::Centre:
      state.column = CentredColumn(document.left, document.right, code.argument);
      state.centring = true;
      break;
    case MarkupCode::TextEnd:
      SendPendingLine(state);
      state.running = false;
      return;
    case MarkupCode::PageEnd:
      EndPage(state, document);
      if (!state.running) return;
      break;
    case MarkupCode::CutOff:
      return;  // at the terminator, which ends printing
    case MarkupCode::TextColour:
    case MarkupCode::BackgroundColour:
    case MarkupCode::Column:
    case MarkupCode::Row:
    case MarkupCode::Unrecognised:
      break;
  }
  state.position = PastCodeLineEnd(state.position, state.lineStart);
}

}  // namespace

uint16_t PrinterReady() { return PrinterStatus() == kReadyStatus ? 1 : 0; }

void PrinterFormFeed() { PrinterSendFormFeed(); }

uint16_t PrintDocument(TextDocument& document) {
  PrintState state;
  state.textStart = FarAddress(document.pages[0]);
  const uint32_t room = FarRoom(document.pages[0]);
  if (state.textStart != nullptr)
    state.textEnd = static_cast<const uint8_t*>(std::memchr(state.textStart, kTerminator, room));
  if (state.textEnd == nullptr) {  // no text, or none that ends inside its block: nothing to print
    PrinterEndDocument(false);
    return 0;
  }
  state.position = state.textStart;
  state.column = document.left;
  state.lastPage = document.numPages - 1;
  ClearLine(state.line);

  SendBlankLines(kBlankLinesBeforeFirstRule);
  SendText(kPageRule);

  while (state.running) {
    if (KeyWaiting() && KeyRead() == kEscape) {
      PrinterEndDocument(true);
      return 1;
    }
    if (AtTextEnd(state.position)) {
      FinishPrinting(state);
    } else if (!AtCode(state.position)) {
      PrintRun(state, document);
    } else {
      PrintCode(state, document);
    }
  }
  PrinterEndDocument(false);
  return 0;
}
