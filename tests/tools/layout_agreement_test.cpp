// shlkit check's layout pass against the presenter it stands for: for each document, the
// runs the checker believes land on each page, painted as the console writes them, must be
// the screen that TextPresenter really draws; and the checker reports a run too long for the
// print buffer exactly where presenting stops on one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless.h"
#include "present/markup.h"
#include "tests/present/present_fixture.h"
#include "tests/support/test_platform.h"
#include "tools/check/check_layout.h"

namespace {

constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr int kPageDownScanCode = 81;

struct AgreementCase {
  const char* name;
  std::string file;  // as written to disk: the shell makes its last byte the terminator
  DocumentRole role = DocumentRole::Shown;
};

std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

std::string Lines(int count) {
  std::string out;
  for (int i = 1; i <= count; ++i) out += "line " + std::to_string(i) + "\r\n";
  return out;
}

// The characters of the screen as the checker sees a page: the background, then each run
// written as the console writes it (a blank first, %% as one %, wrapping at column 80 only
// on the screen's rows, nothing kept off the screen).
std::vector<std::string> PaintPage(const std::vector<PlacedRun>& runs, int page) {
  std::vector<std::string> rows(kRows, std::string(kColumns, static_cast<char>(kBackChar)));
  for (const PlacedRun& run : runs) {
    if (run.page != page) continue;
    std::string written = " ";
    for (size_t i = 0; i < run.bytes.size(); ++i) {
      if (run.bytes[i] == '%' && i + 1 < run.bytes.size() && run.bytes[i + 1] == '%') ++i;
      written.push_back(run.bytes[i]);
    }
    int column = run.column;
    int row = run.row;
    for (const char ch : written) {
      const bool onScreenRow = row >= 1 && row <= kRows;
      if (onScreenRow && column >= 1 && column <= kColumns) rows[row - 1][column - 1] = ch;
      if (++column > kColumns && onScreenRow) {
        column = 1;
        ++row;
      }
    }
  }
  return rows;
}

bool ReportsTooLongRun(const CheckReport& report) {
  for (const Finding& finding : report.findings)
    if (finding.text.find("Print buffer string too long!") != std::string::npos) return true;
  return false;
}

class LayoutAgreement : public PresenterTest {
 protected:
  // Presents page `page` as the shell shows the document and compares it with the checker's
  // idea of that page; true when presenting stopped on a run too long.
  bool ExpectPageAgrees(const AgreementCase& c, const std::vector<PlacedRun>& runs, int page) {
    SCOPED_TRACE("page " + std::to_string(page + 1));
    ResetScreen();
    TextDocument document = FileDocument(c.file.substr(0, c.file.size() - 1));
    std::vector<int> keys;
    for (int turn = 0; turn < page; ++turn) keys.insert(keys.end(), {0, kPageDownScanCode});
    HeadlessScriptKeys(keys);
    const Outcome outcome = Present(document, c.role == DocumentRole::Menu ? TP_MENU : TP_PAGED);
    if (outcome.stopped) {
      EXPECT_EQ(outcome.stopMessage, "SHELL ERROR : Print buffer string too long!");
      return true;
    }
    if (!outcome.waitingForKey && HeadlessKeysLeft() > 0) {  // ended before this page: nothing of it is shown
      for (const PlacedRun& run : runs) EXPECT_LT(run.page, page) << "a run on a page never reached";
      return false;
    }
    const std::vector<std::string> expected = PaintPage(runs, page);
    // Row 25 holds the footer and the page number, which the checker does not lay out.
    for (int row = 1; row < kRows; ++row)
      EXPECT_EQ(ScreenRowText(row), expected[row - 1]) << "row " << row;
    return false;
  }
};

TEST_F(LayoutAgreement, TheCheckersPagesAreThePresentersScreens) {
  const std::vector<AgreementCase> cases = {
      {"plain lines and an empty file line", "Hello\r\n\r\nWorld\r\n^EP\r\n"},
      {"bare line ends, empty lines among them", "one\n\ntwo\n^EP\n"},
      {"tabs inside a line", "A^TB5B^TBFC^TB0D\r\n^EP\r\n"},
      {"colour codes joining runs", "Press ^FG4ENTER ^FG0to print, ^BG1or ^BG7not\r\n^EP\r\n"},
      {"lines made only of codes", "^BG1\r\n^FGE^BG2\r\nText\r\n^TB3\r\nAfter\r\n^EP\r\n"},
      {"a centred title, its digits counted as the shell counts them", "^CE^FG1Title^TB2x^GX010\r\nbody\r\n^EP\r\n"},
      {"a centred line that wraps", "^CE" + Repeat("centre ", 15) + "\r\nnext\r\n^EP\r\n"},
      {"a centred line wider than the window", "^CE" + Repeat("wide ", 28) + "\r\n^EP\r\n"},
      {"absolute positions", "^GX00AHere^GY010There\r\nNext\r\n^GX000^GY001Top left\r\n^EP\r\n"},
      {"rows off the screen", "^GY000Gone\r\n^GY01EAlso gone\r\n^GY005Back\r\n^EP\r\n"},
      {"a run wrapping past column 80", "^GX046A run that the console carries on to the next row\r\n^EP\r\n"},
      {"a column far right of the window", "^GX100Far away\r\nthen here\r\n^EP\r\n"},
      {"tabs pushing the column past 32,767", "^GXFFF" + Repeat("^TBF", 1912) + "word\r\nnext\r\n^EP\r\n"},
      {"tabs past 32,767 before a long line", "^GXFFF" + Repeat("^TBF", 1912) + std::string(200, 'x') + "\r\n^EP\r\n"},
      {"^XX in the middle of a line", "Shown ^XXnot shown\r\n^EP\r\n"},
      {"^EP in the middle of a word", "Page one^EPPage two\r\n^EP\r\n"},
      {"^EP right after a line end at a page start", "one\r\n^EP^FG2\r\ntwo\r\n^EP\r\n"},
      {"three pages", "one\r\n^EP\r\ntwo\r\n^EP\r\nthree\r\n^EP\r\n"},
      {"^XX on the second page", "one\r\n^EP\r\ntwo ^XX\r\n^EP\r\nthree\r\n^EP\r\n"},
      {"a page end that a colour takes as its digit", "A^FG^EP\r\n" + Lines(3) + "^EP\r\nshort\r\n^EP\r\n"},
      {"38 page ends hidden from the presenter: every page reads on to the last",
       Repeat("^FG^EP", 38) + "\r\nlast\r\n^EP\r\n"},
      {"a line end that the page index reads as a code's letters", "^FG^\r\nB\r\n^EP\r\n"},
      {"a word longer than the window", std::string(100, 'w') + " tail\r\n^EP\r\n"},
      {"a paragraph that wraps", Repeat("word ", 40) + "\r\n^EP\r\n"},
      {"a page taller than the window", Lines(23) + "^EP\r\n"},
      {"percent signs", "50%% off, 100%%\r\n^EP\r\n"},
      {"unrecognised codes", "Hello ^QQthere ^ep^^x\r\n^EP\r\n"},
      {"no page end, a code cut off at the end", "Just text ^F\r\n"},
      {"a run too long for the print buffer", "^CE" + std::string(300, 'x') + "\r\n^EP\r\n"},
      {"the menu waits at its first page end", "1 Go\r\n2 Read\r\n^EP\r\nSecond page\r\n^EP\r\n", DocumentRole::Menu},
      {"the menu ending before its page end", "1 Go\r\n^XX\r\n^EP\r\n", DocumentRole::Menu},
  };
  for (const AgreementCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ShellText text = PrepareLikeTheShell(c.file);
    const TextLines lines = IndexLines(c.file);
    const std::string file = "DOC.SHL";
    CheckReport report;
    const std::vector<PlacedRun> runs = ScreenLayout(LayoutPlace{text, lines, file}, c.role, report);

    const size_t pageEnds = text.pageEnds.size();
    const size_t pagesShown = c.role == DocumentRole::Shown && pageEnds > 1 ? pageEnds : 1;
    bool stopped = false;
    for (size_t page = 0; page < pagesShown; ++page)
      stopped = ExpectPageAgrees(c, runs, static_cast<int>(page)) || stopped;
    EXPECT_EQ(ReportsTooLongRun(report), stopped);
  }
}

}  // namespace
