#include "tools/check/check_layout.h"

#include "present/markup.h"
#include "present/present_messages.h"
#include "present/text_presenter.h"
#include "shell/prepare_text.h"

namespace {

enum class Medium { Screen, Paper };

struct Walk {
  const uint8_t* position = nullptr;
  int16_t column = kShellWindow.left;
  int16_t row = kShellWindow.top;
  bool centring = false;
  bool lineStart = true;
  int page = 0;             // 0-based
  bool pageTooTall = false; // already reported for this page
  bool stopped = false;
  std::vector<PlacedRun>* placed = nullptr;  // the screen's runs, when they are asked for
};

size_t OffsetOf(const LayoutPlace& place, const uint8_t* p) { return static_cast<size_t>(p - place.text.bytes.data()); }

void Report(const LayoutPlace& place, const uint8_t* at, Severity severity, const std::string& text, CheckReport& report) {
  Finding finding;
  finding.file = place.file;
  finding.severity = severity;
  finding.text = text;
  LineAndColumn(place.lines, OffsetOf(place, at), finding.line, finding.column);
  AddFinding(report, finding);
}

// How many page ends the presentation goes through before it waits for good: the menu waits
// at its first, a document of one page too; a longer one is turned to its last page.
size_t PageEndsWalked(const LayoutPlace& place, DocumentRole role, Medium medium) {
  const size_t pages = place.text.pageEnds.size();
  if (medium == Medium::Paper || role == DocumentRole::Shown) return pages > 1 ? pages : 1;
  return 1;
}

void WalkRun(const LayoutPlace& place, Medium medium, Walk& walk, CheckReport& report) {
  const uint8_t* start = walk.position;
  walk.lineStart = false;
  const Run run = FindRun(start, walk.column, kShellWindow.right);
  const size_t length = static_cast<size_t>(run.stop - start);
  if (length > static_cast<size_t>(kLongestRun)) {
    Report(place, start, Severity::Error,
           "a run of " + std::to_string(length) + " characters on one line; the shell's print buffer holds " +
               std::to_string(kLongestRun) + ", so it stops with \"" + kRunTooLongMessage + "\"" +
               (walk.centring ? " (a centred line this long starts far left of the window: break it up)" : ""),
           report);
  }
  const bool writes = !RunWritesNothing(start, run.stop);
  if (medium == Medium::Screen && writes) {
    if (walk.placed != nullptr) {
      const int column = walk.centring ? walk.column + kShellWindow.left : walk.column;
      walk.placed->push_back(PlacedRun{walk.page, column, walk.row, std::string(start, run.stop)});
    }
    if (walk.row > kShellWindow.bottom && !walk.pageTooTall) {
      walk.pageTooTall = true;
      Report(place, start, Severity::Warning,
             "page " + std::to_string(walk.page + 1) + " is taller than the window: this line lands on row " +
                 std::to_string(walk.row) + ", and the window ends at row " + std::to_string(kShellWindow.bottom),
             report);
    }
  }
  walk.position = PastRun(run.stop);
  walk.column = run.scanColumn;
  if (run.stoppedAtLineEnd) walk.centring = false;
  if (RunEndsLine(run.stop)) {
    walk.column = kShellWindow.left;
    walk.row = Saturate16(walk.row + 1);
  }
}

void WalkCode(const LayoutPlace& place, DocumentRole role, Medium medium, size_t pageEndsToWalk, Walk& walk,
              CheckReport& report) {
  const uint8_t* text = place.text.bytes.data();
  const uint8_t* caret = walk.position;
  if (CodeStartsLine(caret, text, text)) walk.lineStart = true;
  const CodeRead code = ReadCode(caret);
  walk.position = code.next;
  switch (code.code) {
    case MarkupCode::CutOff:
      walk.stopped = true;  // presentation ends at the terminator
      return;
    case MarkupCode::Tab:
      walk.column = Saturate16(walk.column + code.value);
      break;
    case MarkupCode::Column:  // positions mean nothing on paper
      if (medium == Medium::Screen) walk.column = static_cast<int16_t>(code.value);
      break;
    case MarkupCode::Row:
      if (medium == Medium::Screen) walk.row = static_cast<int16_t>(code.value);
      break;
    case MarkupCode::Centre:
      walk.column = CentredColumn(kShellWindow.left, kShellWindow.right, code.argument);
      walk.centring = true;
      break;
    case MarkupCode::TextEnd:
      walk.stopped = true;
      if (role == DocumentRole::Menu && medium == Medium::Screen && walk.page == 0)
        Report(place, caret, Severity::Error,
               "^XX before the menu's page end: the menu returns without waiting for a key and is drawn "
               "again and again",
               report);
      return;
    case MarkupCode::PageEnd:
      if (static_cast<size_t>(walk.page) + 1 >= pageEndsToWalk) {
        walk.stopped = true;
        return;
      }
      // The next page starts where the page index says, which is not always where this code ends.
      walk.position = text + place.text.pageEnds[static_cast<size_t>(walk.page)];
      walk.position = ReadCode(walk.position).next;
      ++walk.page;
      walk.pageTooTall = false;
      walk.column = kShellWindow.left;
      walk.row = kShellWindow.top;
      break;
    case MarkupCode::TextColour:
    case MarkupCode::BackgroundColour:
    case MarkupCode::Unrecognised:
      break;
  }
  walk.position = PastCodeLineEnd(walk.position, walk.lineStart);
}

void WalkDocument(const LayoutPlace& place, DocumentRole role, Medium medium, Walk& walk, CheckReport& report) {
  const size_t pageEndsToWalk = PageEndsWalked(place, role, medium);
  walk.position = place.text.bytes.data();
  // Every step moves on or ends the walk; the bound only guards against a fault here. A page
  // may start before where the last one ended (a page end that an argument hid from the
  // presenter, not from the index), so each page may read the whole text again.
  const size_t mostSteps = (pageEndsToWalk + 1) * (4 * place.text.bytes.size() + 16);
  for (size_t step = 0; step < mostSteps && !walk.stopped && !AtTextEnd(walk.position); ++step) {
    if (AtCode(walk.position)) WalkCode(place, role, medium, pageEndsToWalk, walk, report);
    else WalkRun(place, medium, walk, report);
  }
}

}  // namespace

std::vector<PlacedRun> ScreenLayout(const LayoutPlace& place, DocumentRole role, CheckReport& report) {
  std::vector<PlacedRun> placed;
  Walk walk;
  walk.placed = &placed;
  WalkDocument(place, role, Medium::Screen, walk, report);
  return placed;
}

void CheckLayout(const LayoutPlace& place, DocumentRole role, CheckReport& report) {
  if (role != DocumentRole::Printed) ScreenLayout(place, role, report);
  Walk paper;
  WalkDocument(place, role, Medium::Paper, paper, report);
}
