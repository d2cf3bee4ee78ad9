/*
 * Walks a prepared markup document as the shell lays it out, once on the screen and once on paper,
 * without drawing, to report runs too long for the print buffer, pages taller than the window and
 * a menu that ends before its page end. WalkDocument steps through the text: a caret goes to
 * WalkCode, which moves the column, row or page or stops the walk, and anything else goes to
 * WalkRun, which measures one run and moves the cursor on. One Walk carries position, cursor and
 * page between them.
 */
#include "tools/check_layout.h"

#include "present/markup.h"

namespace {

// The window of every document and dialog of the shell.
constexpr int16_t kLeft = 5;
constexpr int16_t kTop = 3;
constexpr int16_t kRight = 75;
constexpr int16_t kBottom = 22;
// The line buffer holds a leading blank, the run and a terminator.
constexpr size_t kLongestRun = 149;

constexpr uint8_t kTerminator = 0x00;
constexpr uint8_t kLineFeed = 0x0A;
constexpr uint8_t kBlank = 0x20;
constexpr uint8_t kCaret = '^';

enum class Medium { Screen, Paper };

// State of one walk: it starts at the window's top left and ends when stopped is set or the
// terminator is met.
struct Walk {
  // Byte offset into place.text.bytes of the next thing to read.
  size_t position = 0;
  int16_t column = kLeft;
  int16_t row = kTop;
  // Set by ^CE and cleared once a run stops at a line end; it only adds advice to the too-long
  // message.
  bool centring = false;
  // True when the code being read follows a line feed, so that a code alone on its line can take
  // the blank LF after it.
  bool lineStart = true;
  int page = 0;             // 0-based
  bool pageTooTall = false; // already reported for this page
  bool stopped = false;
};

void Report(const LayoutPlace& place, size_t offset, Severity severity, const std::string& text, CheckReport& report) {
  Finding finding;
  finding.file = place.file;
  finding.severity = severity;
  finding.text = text;
  LineAndColumn(place.lines, offset, finding.line, finding.column);
  AddFinding(report, finding);
}

// How many page ends the presentation goes through before it waits for good: the menu waits
// at its first, a document of one page too; a longer one is turned to its last page.
size_t PageEndsWalked(const LayoutPlace& place, DocumentRole role, Medium medium) {
  const size_t pages = place.text.pageEnds.size();
  // Example: three ^EP on paper or in a shown document give 3; none or one gives 1, so the walk
  // stops at the first ^EP it meets, as a menu on screen always does.
  if (medium == Medium::Paper || role == DocumentRole::Shown) return pages > 1 ? pages : 1;
  return 1;
}

void WalkRun(const LayoutPlace& place, Medium medium, Walk& walk, CheckReport& report) {
  const uint8_t* text = place.text.bytes.data();
  const uint8_t* start = text + walk.position;
  walk.lineStart = false;
  const Run run = FindRun(start, walk.column, kRight);
  const size_t length = static_cast<size_t>(run.stop - start);
  if (length > kLongestRun) {
    Report(place, walk.position, Severity::Error,
           "a run of " + std::to_string(length) + " characters on one line; the shell's print buffer holds " +
               std::to_string(kLongestRun) + ", so it stops with \"SHELL ERROR : Print buffer string too long!\"" +
               (walk.centring ? " (a centred line this long starts far left of the window: break it up)" : ""),
           report);
  }
  // An empty run that stops at a line feed is a blank line: it writes nothing, so it cannot make a
  // page too tall.
  const bool writes = !(length == 0 && *start == kLineFeed);
  // Only the first line below the window on each page is reported; ^EP clears pageTooTall.
  if (medium == Medium::Screen && writes && walk.row > kBottom && !walk.pageTooTall) {
    walk.pageTooTall = true;
    Report(place, walk.position, Severity::Warning,
           "page " + std::to_string(walk.page + 1) + " is taller than the window: this line lands on row " +
               std::to_string(walk.row) + ", and the window ends at row " + std::to_string(kBottom),
           report);
  }
  walk.position = static_cast<size_t>(run.stop - text);
  walk.column = run.scanColumn;
  if (run.stoppedAtLineEnd) walk.centring = false;
  // A blank or LF where the run stopped is consumed, so the next step starts past it.
  if (text[walk.position] == kBlank || text[walk.position] == kLineFeed) ++walk.position;
  // A run stopped at a caret goes on along the same line at scanColumn; any other stop moves to
  // the next row at the left edge.
  if (*run.stop != kCaret) {
    walk.column = kLeft;
    walk.row = static_cast<int16_t>(walk.row + 1);
  }
}

void WalkCode(const LayoutPlace& place, DocumentRole role, Medium medium, size_t pageEndsToWalk, Walk& walk,
              CheckReport& report) {
  const uint8_t* text = place.text.bytes.data();
  const size_t caret = walk.position;
  if (caret > 0 && text[caret - 1] == kLineFeed) walk.lineStart = true;
  const uint8_t first = text[caret + 1];
  // The second letter is read only when the first is not the terminator, which keeps the reads
  // within the two NULs after the text.
  const uint8_t second = first == kTerminator ? kTerminator : text[caret + 2];
  if (first == kTerminator || second == kTerminator) {
    walk.stopped = true;  // cut off by the terminator: presentation ends here
    return;
  }
  const uint8_t* argument = text + caret + 3;
  walk.position = caret + 3;
  const auto is = [&](char a, char b) { return first == a && second == b; };
  if (is('T', 'B')) {
    walk.column = static_cast<int16_t>(walk.column + ParseHex(argument, 1));
    walk.position = static_cast<size_t>(SkipArgument(argument, 1) - text);
  } else if (is('F', 'G') || is('B', 'G')) {
    walk.position = static_cast<size_t>(SkipArgument(argument, 1) - text);
  } else if (is('G', 'X') || is('G', 'Y')) {
    if (medium == Medium::Screen) {
      const int16_t value = static_cast<int16_t>(ParseHex(argument, 3));
      if (is('G', 'X')) walk.column = value;
      else walk.row = value;
    }
    walk.position = static_cast<size_t>(SkipArgument(argument, 3) - text);
  } else if (is('C', 'E')) {
    // Example: the window holds 75 - 5 + 1 = 71 columns, so a CentreCount of 21 gives column (71 -
    // 21) / 2 = 25; the position stays after the letters, so the centred text is then read as a
    // run.
    const int width = kRight - kLeft + 1 - CentreCount(argument);
    walk.column = static_cast<int16_t>(width / 2);
    walk.centring = true;
  } else if (is('X', 'X')) {
    walk.stopped = true;
    // On the menu's first page, ^XX means the screen never waits for a key, so it is an error only
    // there.
    if (role == DocumentRole::Menu && medium == Medium::Screen && walk.page == 0)
      Report(place, caret, Severity::Error,
             "^XX before the menu's page end: the menu returns without waiting for a key and is drawn "
             "again and again",
             report);
    return;
  } else if (is('E', 'P')) {
    // Once the page ends to walk are used up the walk stops; otherwise the next page starts at the
    // window's top left.
    if (static_cast<size_t>(walk.page) + 1 >= pageEndsToWalk) {
      walk.stopped = true;
      return;
    }
    ++walk.page;
    walk.pageTooTall = false;
    walk.column = kLeft;
    walk.row = kTop;
  }
  // A code that began its line and is followed by a folded CR LF takes that line end with it, so
  // it adds no row.
  if (walk.lineStart && text[walk.position] == kBlank && text[walk.position + 1] == kLineFeed) walk.position += 2;
}

void WalkDocument(const LayoutPlace& place, DocumentRole role, Medium medium, CheckReport& report) {
  const uint8_t* text = place.text.bytes.data();
  const size_t pageEndsToWalk = PageEndsWalked(place, role, medium);
  Walk walk;
  // Every step moves on or ends the walk; the bound only guards against a fault here.
  const size_t mostSteps = 4 * place.text.bytes.size() + 16;
  for (size_t step = 0; step < mostSteps && !walk.stopped && text[walk.position] != kTerminator; ++step) {
    if (text[walk.position] == kCaret) WalkCode(place, role, medium, pageEndsToWalk, walk, report);
    else WalkRun(place, medium, walk, report);
  }
}

}  // namespace

void CheckLayout(const LayoutPlace& place, DocumentRole role, CheckReport& report) {
  // A printed-only document is never shown, so it gets only the paper walk; each walk starts from
  // a fresh Walk.
  if (role != DocumentRole::Printed) WalkDocument(place, role, Medium::Screen, report);
  WalkDocument(place, role, Medium::Paper, report);
}
