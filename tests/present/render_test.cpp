// shlkit render against the presenter itself: the built tool's files for every page of a
// document, compared with the screen presented in this process.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/test_platform.h"
#include "platform/video.h"
#include "present/markup.h"
#include "present/text_presenter.h"

namespace {

// Scripted after a 0 byte, so the pair reads as one extended key that turns one page.
constexpr int kPageDown = 81;
constexpr uint8_t kShade = 0xB0;  // the PC's light shade, U+2591 in UTF-8
// The text output writes each kShade cell in this form, so the expected lines are built from it.
const std::string kShadeUtf8 = "\xE2\x96\x91";

// Three pages as an author writes them: a centred title, a colour change, a placed line.
const std::string kDocument =
    "^CE^FGEWelcome\r\nline one\r\n^EP\r\n"
    "Page two ^FG4red ^FG0text\r\n^EP\r\n"
    "^GX014^GY00AThird\r\n^EP\r\n";

// A missing file gives an empty string, which the refusal cases rely on when checking err.txt.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Binary mode keeps the document's CR LF pairs byte for byte.
void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string Shades(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += kShadeUtf8;
  return text;
}

// Only lines ended by '\n' are kept, so "a\nb" gives {"a"}; a count of 25 therefore means 25
// terminated lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "render_XXXXXX";
    // mkdtemp fills in the XXXXXX in place, so afterwards pattern names the directory it made.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern + "/";
    // Seven zero bytes and then every cell a shade on 0x1B; the same bytes go to BKGND.SHL and to
    // the in-process screen, so both start alike.
    background_.assign(7 + kVideoBytes, 0);
    for (int i = 0; i < kVideoBytes; i += 2) {
      background_[7 + i] = kShade;
      background_[7 + i + 1] = 0x1B;
    }
    WriteFile(dir_ + "DOC.SHL", kDocument);
    WriteFile(dir_ + "BKGND.SHL", std::string(background_.begin(), background_.end()));
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Exit code of shlkit render with `args`; its standard error goes to err.txt.
  int Render(const std::string& args) {
    const std::string command =
        std::string("cd '") + dir_ + "' && '" + SHLKIT_PATH + "' render " + args + " 2>err.txt >out.txt";
    const int status = std::system(command.c_str());
    // A command ended by a signal gives -1, a code no case expects.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The screen this process shows on `page`, prepared as the menu loop prepares a text.
  std::string PresentInProcess(int page) {
    StartTestPlatform();
    std::vector<uint8_t> text(kDocument.begin(), kDocument.end());
    // Overwrites the final '\n' with the terminator, keeping the block the same length as
    // kDocument.
    text.back() = 0;
    TextDocument document;
    document.pages[0] = FarPtr{text.data(), static_cast<uint32_t>(text.size()), 0};
    document.left = 5;
    document.top = 3;
    document.right = 75;
    document.bottom = 22;
    document.bgColor = 7;
    document.fgColor = 0;
    IndexPages(document);
    BackgroundImage = FarPtr{background_.data(), static_cast<uint32_t>(background_.size()), 0};
    DrawBackground();
    // Page p is reached by scripting p - 1 page-down keys before the presenter runs.
    for (int turn = 1; turn < page; ++turn) HeadlessScriptKeys({0, kPageDown});
    // The presenter is expected to end by asking for a key once the script runs out, leaving the
    // requested page on screen.
    EXPECT_THROW(TextPresenter(document, TP_PAGED), ProcessEnded);
    BackgroundImage = FarPtr{};
    // Exactly the cell bytes of video memory, the form compared with the .bin file.
    return std::string(reinterpret_cast<const char*>(VideoMemory()), kVideoBytes);
  }

  std::string dir_;
  std::vector<uint8_t> background_;
};

TEST_F(RenderTest, EveryPageMatchesThePresenterAndReadsAsTheShellShowsIt) {
  const std::string footerLeft = Shades(4) + " ARROWS & PAGE keys" + Shades(11);
  const std::string footerRight = Shades(14) + " [ESC] for menu" + Shades(6);
  struct { int page; int row; std::string line; } expected[] = {
      {1, 3, Shades(35) + " Welcome " + Shades(36)},  // "Welcome " centred: (71 - 8) / 2 + 5
      {1, 4, Shades(4) + " line one " + Shades(66)},
      {2, 3, Shades(4) + " Page two red text " + Shades(57)},
      {3, 3, Shades(80)},
      {3, 10, Shades(19) + " Third " + Shades(54)},
  };
  // Each page is rendered twice: the .bin must equal this process's screen byte for byte, and the
  // .txt is checked row by row.
  for (int page = 1; page <= 3; ++page) {
    SCOPED_TRACE(page);
    const std::string stem = "p" + std::to_string(page);
    const std::string args = "DOC.SHL --background BKGND.SHL --page " + std::to_string(page) + " --out ";
    ASSERT_EQ(Render(args + stem + ".bin"), 0) << ReadFile(dir_ + "err.txt");
    ASSERT_EQ(Render(args + stem + ".txt"), 0) << ReadFile(dir_ + "err.txt");
    // Comparing with == inside EXPECT_TRUE keeps a failure from printing two 4000-byte strings.
    EXPECT_TRUE(ReadFile(dir_ + stem + ".bin") == PresentInProcess(page)) << "the .bin differs from the screen";

    const std::vector<std::string> lines = Lines(ReadFile(dir_ + stem + ".txt"));
    // 25 rows: row 1 stays pure background and row 25 is the footer with "Page N of 3" between its
    // two halves.
    ASSERT_EQ(lines.size(), 25u);
    EXPECT_EQ(lines[0], Shades(80));
    EXPECT_EQ(lines[24], footerLeft + "Page " + std::to_string(page) + " of 3" + footerRight);
    for (const auto& e : expected) {
      if (e.page != page) continue;
      // On page 3 the ^GX and ^GY arguments put "Third" on row 10 after 19 shade cells, and row 3
      // stays background.
      EXPECT_EQ(lines[e.row - 1], e.line) << "row " << e.row;
    }
  }
}

TEST_F(RenderTest, ScreenImageAndAnsiOutputs) {
  ASSERT_EQ(Render("DOC.SHL --background BKGND.SHL --out p.bin"), 0);
  ASSERT_EQ(Render("DOC.SHL --background BKGND.SHL --out p.scn"), 0);
  ASSERT_EQ(Render("DOC.SHL --background BKGND.SHL --out p.ans"), 0);
  const std::string cells = ReadFile(dir_ + "p.bin");
  // The .scn file is the same cells as the .bin, preceded by a fixed 7-byte header.
  EXPECT_EQ(ReadFile(dir_ + "p.scn"), std::string("\xFD\x00\xB8\x00\x00\xA0\x0F", 7) + cells);

  const std::string ansi = ReadFile(dir_ + "p.ans");
  EXPECT_EQ(Lines(ansi).size(), 25u);
  // The ANSI text ends by resetting attributes and closing the last line.
  EXPECT_EQ(ansi.substr(ansi.size() - 5), "\x1b[0m\n");
  EXPECT_NE(ansi.find("\x1b[0;93;41mPage 1 of 3"), std::string::npos) << "yellow on red";
  EXPECT_NE(ansi.find("\x1b[0;96;44m" + kShadeUtf8), std::string::npos) << "light cyan on blue";
}

TEST_F(RenderTest, WithoutABackgroundTheScreenIsBlank) {
  ASSERT_EQ(Render("DOC.SHL --page 2 --out p.bin"), 0);
  const std::string cells = ReadFile(dir_ + "p.bin");
  ASSERT_EQ(cells.size(), 4000u);
  // With no background each cell is a space in attribute 7.
  EXPECT_EQ(cells.substr(0, 4), std::string(" \x07 \x07"));
  // Page 2's text starts at row 3, column 6 (byte (2*80+5)*2), in the document's colours, fgColor
  // 0 on bgColor 7, giving 0x70.
  EXPECT_EQ(cells.substr((2 * 80 + 5) * 2, 8), std::string("P\x70" "a\x70" "g\x70" "e\x70"));
}

// The most pages a text can have is also the last page render takes.
TEST_F(RenderTest, TheLastPageOfTheLongestTextRenders) {
  std::string mostPages;
  // 39 pages of "page N" each ended by ^EP; the next test goes one page further.
  for (int i = 1; i <= 39; ++i) mostPages += "page " + std::to_string(i) + "\r\n^EP\r\n";
  WriteFile(dir_ + "MOST.SHL", mostPages + "\n");
  ASSERT_EQ(Render("MOST.SHL --page 39 --out page.txt"), 0) << ReadFile(dir_ + "err.txt");
  const std::string screen = ReadFile(dir_ + "page.txt");
  EXPECT_NE(screen.find("page 39"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Page 39 of 39"), std::string::npos) << screen;
}

TEST_F(RenderTest, RefusesBadRequestsWithoutWritingOutput) {
  std::string tooManyPages;
  // Forty pages, one more than the 39 that the previous test renders.
  for (int i = 0; i < 40; ++i) tooManyPages += "p^EP";
  WriteFile(dir_ + "MANY.SHL", tooManyPages + "\n");
  // In this table a document or page that cannot be shown gives 1, while page 0, page 40 and
  // malformed arguments give 2.
  struct { const char* name; std::string args; int code; } cases[] = {
      {"a page past the last", "DOC.SHL --page 4 --out x.bin", 1},
      {"a second page in a mode that shows one", "DOC.SHL --mode menu --page 2 --out x.bin", 1},
      {"a missing document", "NONE.SHL --out x.bin", 1},
      {"a missing background", "DOC.SHL --background NONE.SCN --out x.bin", 1},
      {"too many pages", "MANY.SHL --out x.bin", 1},
      {"page 40, which no text has", "MANY.SHL --page 40 --out x.bin", 2},
      {"page 0", "DOC.SHL --page 0 --out x.bin", 2},
      {"no output", "DOC.SHL", 2},
      {"an output of no known kind", "DOC.SHL --out x.gif", 2},
      {"an unknown mode", "DOC.SHL --mode scroll --out x.bin", 2},
      {"an unknown option", "DOC.SHL --colour --out x.bin", 2},
      {"two documents", "DOC.SHL DOC.SHL --out x.bin", 2},
      {"no document", "--out x.bin", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case must explain itself on standard error, and x.bin must never appear; no case ever
    // writes it, so one left over from an earlier case cannot hide a failure.
    EXPECT_EQ(Render(c.args), c.code);
    EXPECT_NE(ReadFile(dir_ + "err.txt"), "");
    EXPECT_FALSE(std::ifstream(dir_ + "x.bin").good());
  }
  // --help succeeds and prints the usage line on standard output rather than standard error.
  EXPECT_EQ(Render("--help"), 0);
  EXPECT_NE(ReadFile(dir_ + "out.txt").find("usage: shlkit render"), std::string::npos);
}

}  // namespace
