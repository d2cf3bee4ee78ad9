// PrintDocument through the in-memory printer: the exact byte stream for each layout rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/test_platform.h"
#include "platform/farheap.h"
#include "shell/print_document.h"
#include "tests/print/paper.h"
#include "platform/stop.h"

namespace {

std::string Repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

class PrintDocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test starts with an empty in-memory printer and a fresh far heap.
    StartTestPlatform();
  }
  void TearDown() override { StartTestPlatform(); }  // releases the far blocks
};

// left and right default to the shell's window, the same 5 and 75 that PreparedDocument uses.
struct LayoutCase {
  const char* name;
  std::string text;
  std::string paper;
  int16_t left = 5;
  int16_t right = 75;
};

const std::string kTen = "abcdefghi ";  // a nine-letter word and its blank

std::vector<LayoutCase> LayoutCases() {
  // Every expected paper starts with PaperTop; for example, centred "Hello " is indented (75 - 5 +
  // 1 - 6) / 2 + 5 = 37 blanks.
  const std::string top = PaperTop();
  return {
      {"one page: its lines, then a form feed", "Hello \nWorld \n^EP", top + PaperLine("Hello ") + PaperLine("World ") + "\f"},
      {"two pages share a sheet", "One \n^EP \nTwo \n^EP",
       top + PaperLine("One ") + PaperPageGap() + PaperLine("Two ") + "\f"},
      {"three pages: the third starts a new sheet", "One \n^EP \nTwo \n^EP \nThree \n^EP",
       top + PaperLine("One ") + PaperPageGap() + PaperLine("Two ") + PaperNewSheet() + PaperLine("Three ") + "\f"},
      {"five pages: sheets of two, form feed after the last", "1 \n^EP \n2 \n^EP \n3 \n^EP \n4 \n^EP \n5 \n^EP",
       top + PaperLine("1 ") + PaperPageGap() + PaperLine("2 ") + PaperNewSheet() + PaperLine("3 ") +
           PaperPageGap() + PaperLine("4 ") + PaperNewSheet() + PaperLine("5 ") + "\f"},
      {"text after the last page end is not printed", "Kept \n^EP \nDropped \n", top + PaperLine("Kept ") + "\f"},
      {"a file's CR LF lines keep their blank; an empty one prints empty", "Hello\r\n\r\nWorld\r\n^EP\r\n",
       top + PaperLine("Hello ") + "\r\n" + PaperLine("World ") + "\f"},
      {"a bare LF line prints empty", "A\n\nB\n^EP", top + PaperLine("A") + "\r\n" + PaperLine("B") + "\f"},
      {"a file line of codes only prints nothing", "^FG1 \nText \n^BG4^FGE \nMore \n^EP",
       top + PaperLine("Text ") + PaperLine("More ") + "\f"},
      {"a tab step leaves blanks before the later text", "A^TB5B \n^EP", top + PaperLine("A     B ") + "\f"},
      {"two tab steps add up", "^TBF^TB2X \n^EP", top + PaperLine("X ", 5 + 15 + 2) + "\f"},
      {"colour codes join runs without gap or overlap", "Press ^FG4ENTER ^FG0to print \n^EP",
       top + PaperLine("Press ENTER to print ") + "\f"},
      {"positions and colours do nothing on paper", "A^GX020B^GY005C^BG4D^FGEE \n^EP", top + PaperLine("ABCDE ") + "\f"},
      {"an unknown code is skipped with its two letters only", "A^ZZ1B \n^EP", top + PaperLine("A1B ") + "\f"},
      {"a centred line, then the next line at the left edge", "^CEHello \nNext \n^EP",
       top + PaperLine("Hello ", (75 - 5 + 1 - 6) / 2 + 5) + PaperLine("Next ") + "\f"},
      {"centring does not count colour codes and their digits", "^CE^FG4Title^BG1 \n^EP",
       top + PaperLine("Title ", (71 - 6) / 2 + 5) + "\f"},
      {"centring counts the digit of a tab step", "^CE^TB2AB \n^EP", top + PaperLine("AB ", (71 - 4) / 2 + 2 + 5) + "\f"},
      {"a long line wraps at the last blank inside the window", Repeat(kTen, 8) + "\n^EP",
       top + PaperLine(Repeat(kTen, 6) + "abcdefghi") + PaperLine(kTen) + "\f"},
      {"a word wider than the window is cut at the edge", std::string(80, 'x') + "\n^EP",
       top + PaperLine(std::string(70, 'x')) + PaperLine(std::string(10, 'x')) + "\f"},
      // 82 counted: column (71 - 82) / 2 = -5, so the run may take 80 columns and starts at 0.
      {"a wrapped centred line goes on at left + left", "^CE" + Repeat(kTen, 8) + "ab\n^EP",
       top + PaperLine(Repeat(kTen, 7) + "abcdefghi", 0) + PaperLine("ab", 10) + "\f"},
      // 90 counted: column -9, placed at -4; what falls left of the paper is left off.
      {"a centred line wider than the paper is clipped at its left edge", "^CE" + Repeat(kTen, 9) + "\n^EP",
       top + PaperLine("efghi " + Repeat(kTen, 6) + "abcdefghi", 0) + PaperLine(kTen, 10) + "\f"},
      {"%% prints one %", "100%% sure, 50%%^FG1%% \n^EP", top + PaperLine("100% sure, 50%% ") + "\f"},
      {"text before the page end goes out as its own line", "Alpha \nOmega^EP \nNext^EP",
       top + PaperLine("Alpha ") + PaperLine("Omega") + PaperPageGap() + "\r\n" + PaperLine("Next") + "\f"},
      {"^XX stops without a form feed", "One \n^XX \nNever \n^EP", top + PaperLine("One ")},
      {"^XX sends the line it ends", "Last words^XX", top + PaperLine("Last words")},
      {"no page end: the text to its end, then a form feed", "Only \nLast", top + PaperLine("Only ") + PaperLine("Last") + "\f"},
      {"an empty text", "", top + "\f"},
      {"a code cut off by the terminator", "Tail^F", top + PaperLine("Tail") + "\f"},
      {"an argument cut off by the terminator", "Tail^GX1", top + PaperLine("Tail") + "\f"},
      {"a window too narrow for one character ends the document", "abc \n^EP", top + "\f", 10, 10},
      {"a run of 149 characters fits the line buffer", std::string(149, 'w') + "\n^EP",
       top + PaperLine(std::string(149, 'w'), 0) + "\f", 0, 149},
      {"text stepped past column 149 is clipped at the paper's edge",
       "A" + Repeat("^TBF", 9) + "BCDEFGHIJKLMNOPQRSTUVWXYZ \n^EP",
       top + PaperLine("A" + std::string(135, ' ') + "BCDEFGHIJ") + "\f", 5, 400},
      {"text stepped wholly past the line buffer leaves the line at 150 columns",
       "A" + Repeat("^TBF", 10) + "BC \n^EP", top + PaperLine("A" + std::string(144, ' ')) + "\f", 5, 400},
      {"a run past the right edge by tab steps: line sent, text on the next line",
       "Hello" + Repeat("^TBF", 5) + " world \n^EP", top + PaperLine("Hello" + std::string(75, ' ')) + PaperLine("world ") + "\f"},
  };
}

TEST_F(PrintDocumentTest, LaysOutEachCaseByteForByte) {
  // A fresh platform for each case, so one case's printer bytes and far blocks never reach the
  // next.
  for (const LayoutCase& c : LayoutCases()) {
    SCOPED_TRACE(c.name);
    StartTestPlatform();
    TextDocument document = PreparedDocument(c.text, c.left, c.right);
    EXPECT_EQ(PrintDocument(document), 0);
    EXPECT_EQ(HeadlessPrinterBytes(), c.paper);
    // Exactly one document per call, marked not stopped; the ESC tests expect true here.
    EXPECT_EQ(HeadlessPrinterDocuments(), std::vector<bool>{false});
  }
}

TEST_F(PrintDocumentTest, LeavesTheTextAsItFoundIt) {
  TextDocument document = PreparedDocument("Hello ^FG1World \n^CEMid \n^EP \nTwo^EP");
  // Reads the whole block, terminator included, so any change anywhere in it shows.
  const auto text = [&] { return std::string(reinterpret_cast<const char*>(FarAddress(document.text)), document.text.size); };
  const std::string before = text();
  PrintDocument(document);
  EXPECT_EQ(text(), before);
}

TEST_F(PrintDocumentTest, PageCountDecidesWhereThePaperEnds) {
  // Not indexed: no pages counted, so the first page end is the last.
  TextDocument document = PreparedDocument("One \n^EP \nTwo \n^EP");
  document.numPages = 0;
  EXPECT_EQ(PrintDocument(document), 0);
  EXPECT_EQ(HeadlessPrinterBytes(), PaperTop() + PaperLine("One ") + "\f");

  // More pages counted than the table holds starts: printing ends where the table ends.
  StartTestPlatform();
  document = PreparedDocument("One \n^EP \nTwo \n^EP");
  document.numPages = 3;
  // The third page was counted but has no start in the table, so the third page opens a new sheet
  // and the document then ends with only a form feed.
  document.pages[2] = FarPtr{};
  EXPECT_EQ(PrintDocument(document), 0);
  EXPECT_EQ(HeadlessPrinterBytes(), PaperTop() + PaperLine("One ") + PaperPageGap() + PaperLine("Two ") + PaperNewSheet() + "\f");
}

TEST_F(PrintDocumentTest, RunOfOneHundredFiftyIsFatal) {
  // The 149-character case above still fits; one more character must stop with the shell's error.
  TextDocument document = PreparedDocument(std::string(150, 'w') + "\n^EP", 0, 150);
  std::string message;
  // If no Stop is thrown the message stays empty and the expectation below fails.
  try {
    PrintDocument(document);
  } catch (const Stop& stop) {
    message = stop.message();
  }
  EXPECT_EQ(message, "SHELL ERROR : Print buffer string too long!");
}

TEST_F(PrintDocumentTest, TextWithoutTerminatorInItsBlockPrintsNothing) {
  TextDocument document = PreparedDocument("abc");
  // PreparedDocument gave a 4-byte block "abc" plus terminator, so byte 3 was the only zero.
  FarAddress(document.pages[0])[3] = 'd';  // the terminator overwritten: the block ends unterminated
  EXPECT_EQ(PrintDocument(document), 0);
  // Nothing at all is printed, not even PaperTop, yet the call still counts as one unstopped
  // document.
  EXPECT_EQ(HeadlessPrinterBytes(), "");
  EXPECT_EQ(HeadlessPrinterDocuments(), std::vector<bool>{false});
}

// Steps of "One \n^EP \nTwo \n^EP": run One, page end, run Two, page end.
const char kTwoPages[] = "One \n^EP \nTwo \n^EP";

TEST_F(PrintDocumentTest, EscapeStopsBeforeTheNextStep) {
  TextDocument document = PreparedDocument(kTwoPages);
  HeadlessScriptKeys({27});
  ScriptKeyWaitingDelay(2);  // ESC arrives after two steps
  // 1 means the document was stopped by ESC, as the recorded true also shows.
  EXPECT_EQ(PrintDocument(document), 1);
  // The page end was already sent with its PaperPageGap, but "Two" never was.
  EXPECT_EQ(HeadlessPrinterBytes(), PaperTop() + PaperLine("One ") + PaperPageGap());
  EXPECT_EQ(HeadlessPrinterDocuments(), std::vector<bool>{true});
}

TEST_F(PrintDocumentTest, EscapeDropsTheLineBeingAssembled) {
  TextDocument document = PreparedDocument("One^FG1Two \n^EP");
  HeadlessScriptKeys({27});
  ScriptKeyWaitingDelay(2);  // after the run "One" and the colour code
  EXPECT_EQ(PrintDocument(document), 1);
  // "One" was still waiting in the line buffer, so only PaperTop reached the printer.
  EXPECT_EQ(HeadlessPrinterBytes(), PaperTop());
}

TEST_F(PrintDocumentTest, OtherKeysAreConsumedAndPrintingGoesOn) {
  TextDocument document = PreparedDocument(kTwoPages);
  HeadlessScriptKeys({'x', 0, 72, 13});  // a letter, an extended key, ENTER
  EXPECT_EQ(PrintDocument(document), 0);
  // Every scripted key, including both bytes of the extended one, was read and dropped during
  // printing.
  EXPECT_EQ(HeadlessKeysLeft(), 0u);
  EXPECT_EQ(HeadlessPrinterBytes(), PaperTop() + PaperLine("One ") + PaperPageGap() + PaperLine("Two ") + "\f");
  EXPECT_EQ(HeadlessPrinterDocuments(), std::vector<bool>{false});
}

TEST_F(PrintDocumentTest, EscapeAfterAnotherKeyStillStops) {
  TextDocument document = PreparedDocument(kTwoPages);
  HeadlessScriptKeys({'x', 27});
  ScriptKeyWaitingDelay(1);  // x before step 2, ESC before step 4 (the last page end)
  EXPECT_EQ(PrintDocument(document), 1);
  // The run "Two" went out before the ESC, but the last page end's form feed did not.
  EXPECT_EQ(HeadlessPrinterBytes(), PaperTop() + PaperLine("One ") + PaperPageGap() + PaperLine("Two "));
}

TEST_F(PrintDocumentTest, EachCallIsOneDocument) {
  TextDocument first = PreparedDocument("A \n^EP");
  TextDocument second = PreparedDocument("B \n^XX");
  EXPECT_EQ(PrintDocument(first), 0);
  EXPECT_EQ(PrintDocument(second), 0);
  EXPECT_EQ(HeadlessPrinterDocuments(), (std::vector<bool>{false, false}));
  // Each call starts with its own PaperTop; ^XX ends the second document without a form feed.
  EXPECT_EQ(HeadlessPrinterBytes(), PaperTop() + PaperLine("A ") + "\f" + PaperTop() + PaperLine("B "));
}

TEST_F(PrintDocumentTest, ReadyOnlyOnStatusNinetyHex) {
  const struct {
    uint8_t status;
    uint16_t ready;
  } cases[] = {{0x90, 1}, {0x10, 0}, {0x80, 0}, {0x91, 0}, {0x98, 0}, {0xB0, 0}, {0xD0, 0}, {0x96, 0}, {0x00, 0}, {0xFF, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "status " << std::hex << int(c.status));
    HeadlessSetPrinterStatus(c.status);
    EXPECT_EQ(PrinterReady(), c.ready);
  }
}

TEST_F(PrintDocumentTest, FormFeedIsOneByte) {
  PrinterFormFeed();
  // The form feed goes out alone, with no line ending or rule around it.
  EXPECT_EQ(HeadlessPrinterBytes(), "\f");
}

}  // namespace
