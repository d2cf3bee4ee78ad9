// Markup that the shell's own texts never hold, from a data file: codes cut off by the
// terminator, no page end, positions far off the screen, too many pages, runs too long. One
// table on the screen (IndexPages, then TextPresenter on the memory console) and one on paper
// (IndexPages, then PrintDocument on the memory printer).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/test_platform.h"
#include "present/markup.h"
#include "present/text_presenter.h"
#include "shell/print_document.h"
#include "tests/malformed/malformed_support.h"

namespace {

constexpr int kRows = 25;

std::string Repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// The shell's window and colours, over a text held in `bytes` with its terminator.
TextDocument Document(std::vector<uint8_t>& bytes, const std::string& text) {
  bytes.assign(text.begin(), text.end());
  bytes.push_back(0);
  TextDocument document;
  document.pages[0] = FarPtr{bytes.data(), static_cast<uint32_t>(bytes.size()), 0};
  document.text = document.pages[0];
  document.left = 5;
  document.top = 3;
  document.right = 75;
  document.bottom = 22;
  document.bgColor = 7;
  document.fgColor = 0;
  return document;
}

// Text expected at a 1-based console column of a row.
struct Shown {
  int row;
  int column;
  std::string text;
};

struct ScreenRow {
  const char* name;
  std::string text;
  int16_t mode;
  std::vector<int> keys;
  int numPages;               // after IndexPages, when it returns
  int16_t result;             // TextPresenter's, when it returns
  std::string fatalMessage;   // set when the row ends the program
  std::vector<Shown> shown;   // on the screen afterwards
  std::string nowhere;        // on no row of the screen afterwards
};

std::vector<ScreenRow> ScreenRows() {
  return {
      // Presentation stops at the terminator; with no page end there is no key to wait for.
      {"caret cut off by the terminator", "Hello ^E", TP_MENU, {}, 0, 0, "", {{3, 6, "Hello"}}, ""},
      {"caret alone before the terminator", "Hello ^", TP_MENU, {}, 0, 0, "", {{3, 6, "Hello"}}, ""},
      {"argument cut off by the terminator", "Hi ^GX1", TP_KEY_ESC, {}, 0, 0, "", {{3, 6, "Hi"}}, ""},
      {"no page end in a paged text", "Only text\r\nsecond line\r\n", TP_PAGED, {}, 0, 0, "",
       {{3, 6, "Only text"}, {4, 6, "second line"}}, "Press any key"},
      // Nothing fits after column FFFh: the run goes on at the start of the next line.
      {"^GX FFF", "^GXFFFfar^EP", TP_KEY_ESC, {'a'}, 1, 1, "", {{4, 6, "far"}}, ""},
      {"^GY FFF", "^GYFFFlow^EP", TP_KEY_ESC, {'a'}, 1, 1, "", {}, "low"},
      // The column saturates far right instead of wrapping back onto the screen.
      {"^TB F many times", Repeat("^TBF", 3000) + "x^EP", TP_KEY_ESC, {'a'}, 1, 1, "", {{4, 6, "x"}}, ""},
      {"39 page ends", Repeat("p^EP", 39), TP_PAGED, {27}, 39, 0, "", {{25, 35, "Page 1 of 39"}}, ""},
      {"40 page ends", Repeat("p^EP", 40), TP_PAGED, {27}, 0, 0, "SHELL ERROR : Too many TextPresenter() pages. --> 40",
       {}, ""},
      {"centred line wider than the line buffer", "^CE" + std::string(300, 'w') + "^EP", TP_KEY_ESC, {'a'}, 1, 0,
       "SHELL ERROR : Print buffer string too long!", {}, ""},
      {"single percent sign", "100% sure^XX", TP_MENU, {}, 0, 0, "", {{3, 6, "100% sure"}}, ""},
  };
}

TEST(MarkupMalformed, OnTheScreen) {
  for (const ScreenRow& row : ScreenRows()) {
    SCOPED_TRACE(row.name);
    StartTestPlatform();
    recursing = 0;
    BackgroundImage = FarPtr{};
    HeadlessScriptKeys(row.keys);
    std::vector<uint8_t> bytes;
    TextDocument document = Document(bytes, row.text);
    int16_t result = -1;
    const Ending ending = RunToEnd([&] {
      IndexPages(document);
      EXPECT_EQ(document.numPages, row.numPages);
      result = TextPresenter(document, row.mode);
    });
    recursing = 0;
    EXPECT_FALSE(ending.keysRanOut);
    EXPECT_EQ(ending.fatalMessage, row.fatalMessage);
    if (!row.fatalMessage.empty()) continue;
    ASSERT_TRUE(ending.returned);
    EXPECT_EQ(result, row.result);
    EXPECT_EQ(HeadlessKeysLeft(), 0u);
    for (const Shown& shown : row.shown)
      EXPECT_EQ(ScreenRowText(shown.row).substr(shown.column - 1, shown.text.size()), shown.text)
          << "row " << shown.row;
    if (!row.nowhere.empty()) {
      for (int r = 1; r <= kRows; ++r) EXPECT_EQ(ScreenRowText(r).find(row.nowhere), std::string::npos) << "row " << r;
    }
  }
}

struct PaperRow {
  const char* name;
  std::string text;
  std::string printed;       // somewhere on the paper
  std::string fatalMessage;  // set when the row ends the program
};

std::vector<PaperRow> PaperRows() {
  return {
      {"caret cut off by the terminator", "Hello ^E", "Hello", ""},
      {"argument cut off by the terminator", "Hi ^TB", "Hi", ""},
      {"no page end", "Only text\r\nsecond line\r\n", "second line", ""},
      // Positions are the screen's alone: on paper their digits are skipped.
      {"^GX FFF", "^GXFFFfar^EP", "     far", ""},
      {"^GY FFF", "^GYFFFlow^EP", "     low", ""},
      {"^TB F many times", Repeat("^TBF", 3000) + "x^EP", "", ""},
      {"centred line wider than the line buffer", "^CE" + std::string(300, 'w') + "^EP", "",
       "SHELL ERROR : Print buffer string too long!"},
  };
}

// Every row prints to its end, or ends the program as it says; no paper line is longer than
// the 150 columns of a line.
TEST(MarkupMalformed, OnPaper) {
  for (const PaperRow& row : PaperRows()) {
    SCOPED_TRACE(row.name);
    StartTestPlatform();
    std::vector<uint8_t> bytes;
    TextDocument document = Document(bytes, row.text);
    uint16_t stopped = 1;
    const Ending ending = RunToEnd([&] {
      IndexPages(document);
      stopped = PrintDocument(document);
    });
    EXPECT_EQ(ending.fatalMessage, row.fatalMessage);
    if (!row.fatalMessage.empty()) continue;
    ASSERT_TRUE(ending.returned);
    EXPECT_EQ(stopped, 0);
    EXPECT_EQ(HeadlessPrinterDocuments(), std::vector<bool>{false});
    const std::string& paper = HeadlessPrinterBytes();
    EXPECT_NE(paper.find(row.printed), std::string::npos);
    std::istringstream lines(paper);
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 151u);  // 150 and the CR
  }
}

}  // namespace
