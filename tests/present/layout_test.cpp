// Where TextPresenter puts text: runs with their leading blank, word wrap, codes, centring,
// the line-start rule, positions, colours, and what it does at the edges of the screen.
#include <string>
#include <vector>

#include "tests/support/test_platform.h"
#include "platform/video.h"
#include "present/text_presenter.h"
#include "tests/present/present_fixture.h"

namespace {

// Lays text out through TextPresenter in TP_MENU from a table of cases and compares the screen
// with the expected placements. It also probes the limits: the line-buffer length check, a
// one-column window, and DrawBackground with images of several sizes. Each case first calls
// ResetScreen, so output from an earlier case cannot satisfy a later one. Every case text ends at
// ^XX or its terminator, so the presenter must return 0 without waiting or stopping.
struct LayoutCase {
  const char* name;
  std::string text;
  bool file;  // a loaded .SHL text (IndexPages first) rather than a built-in one
  std::vector<Placement> placements;
};

// Builds the long words that the wrap and edge cases need.
std::string Repeat(char ch, int count) { return std::string(static_cast<size_t>(count), ch); }

// Expected columns assume the default window, which runs from column 5 to 75 and starts at row 3.
// The two centred plain cases work out as follows: the file line " abc " counts 4, giving (71 - 4)
// / 2 + 5 = 38, and the built-in one counts 3, giving 39. In the wrapping centred case, 30 + 3 tab
// digits + 1 blank + 30 = 64 counted, giving (71 - 64) / 2 + 5 = 8.
std::vector<LayoutCase> LayoutCases() {
  std::vector<LayoutCase> cases = {
      {"a file line: blank at left, the line end's blank kept", "Hello\r\nWorld\r\n^XX", true,
       {{3, 5, " Hello ", kBlackOnGrey}, {4, 5, " World ", kBlackOnGrey}}},
      {"empty built-in lines write nothing", "\nA\n\nB^XX", false,
       {{4, 5, " A", kBlackOnGrey}, {6, 5, " B", kBlackOnGrey}}},
      {"an empty file line writes two blanks", "\r\nA\r\n^XX", true,
       {{3, 5, "  ", kBlackOnGrey}, {4, 5, " A ", kBlackOnGrey}}},
      {"a word passing the edge moves down, its blank dropped", Repeat('a', 60) + " " + Repeat('b', 15) + "^XX", false,
       {{3, 5, " " + Repeat('a', 60), kBlackOnGrey}, {4, 5, " " + Repeat('b', 15), kBlackOnGrey}}},
      {"a word longer than the window is cut at the edge", Repeat('c', 80) + "^XX", false,
       {{3, 5, " " + Repeat('c', 70), kBlackOnGrey}, {4, 5, " " + Repeat('c', 10), kBlackOnGrey}}},
      {"a colour code's next run covers the last character", "ab^FG4cd^XX", false,
       {{3, 5, " a", kBlackOnGrey}, {3, 7, " cd", 0x74}}},
      {"an unrecognised code shows nothing and the line goes on", "ab^QQcd^XX", false,
       {{3, 5, " a", kBlackOnGrey}, {3, 7, " cd", kBlackOnGrey}}},
      {"runs are written literally, %% as one %", "5%%d %s x^XX", false, {{3, 5, " 5%d %s x", kBlackOnGrey}}},
      {"a tab moves the column", "a^TB5b^XX", false, {{3, 5, " a", kBlackOnGrey}, {3, 11, " b", kBlackOnGrey}}},
      {"a file line of one code leaves no line", "A\r\n^BG4\r\nB\r\n^XX", true,
       {{3, 5, " A ", kBlackOnGrey}, {4, 5, " B ", 0x40}}},
      {"a file line of several codes leaves no line", "A\r\n^FG1^BG2\r\nB\r\n^XX", true,
       {{3, 5, " A ", kBlackOnGrey}, {4, 5, " B ", 0x21}}},
      {"a code-only first line leaves no line", "^FG4\r\nA\r\n^XX", true, {{3, 5, " A ", 0x74}}},
      {"a built-in line of one code is an empty line", "A\n^BG4\nB^XX", false,
       {{3, 5, " A", kBlackOnGrey}, {5, 5, " B", 0x40}}},
      {"a centred dialog line", "^CEYou have chosen to print the Order Form.\n^XX", false,
       {{3, 20, " You have chosen to print the Order Form.", kBlackOnGrey}}},
      {"a centred file line counts its line end's blank", "^CEabc\r\n^XX", true, {{3, 38, " abc ", kBlackOnGrey}}},
      {"a centred built-in line", "^CEabc\n^XX", false, {{3, 39, " abc", kBlackOnGrey}}},
      {"a centred line that wraps goes on at left + left, the next line at left",
       "^CE" + Repeat('y', 30) + "^TBF^TBF^TBF " + Repeat('z', 30) + "\nq^XX", false,
       {{3, 8, " " + Repeat('y', 30), kBlackOnGrey},
        {4, 10, " " + Repeat('z', 30), kBlackOnGrey},
        {5, 5, " q", kBlackOnGrey}}},
      {"^GX and ^GY place text", "^GX014^GY00AHi^XX", false, {{10, 20, " Hi", kBlackOnGrey}}},
      {"background keeps three bits, text colour four", "^BGC^FGEx^XX", false, {{3, 5, " x", 0x4E}}},
      {"rows off the screen draw nothing", "^GY0FFgone^GY000zero^XX", false, {}},
      {"text pushed past the edge by ^GX comes down to the next line", "^GX0FFfar^XX", false,
       {{4, 5, " far", kBlackOnGrey}}},
  };

  // Rows run on below the window and off the screen; nothing scrolls.
  LayoutCase longPage{"a page longer than the screen is not clipped or scrolled", "", false, {}};
  // Rows start at 3 and run past the window, and only rows up to kScreenRows get an expected
  // placement.
  for (int line = 0; line < 40; ++line) {
    const std::string text = "L" + std::to_string(line);
    longPage.text += text + "\n";
    if (3 + line <= kScreenRows) longPage.placements.push_back({3 + line, 5, " " + text, kBlackOnGrey});
  }
  longPage.text += "^XX";
  cases.push_back(longPage);
  return cases;
}

TEST_F(PresenterTest, LaysOutRunsCodesAndLines) {
  for (const LayoutCase& c : LayoutCases()) {
    SCOPED_TRACE(c.name);
    ResetScreen();
    TextDocument document = c.file ? FileDocument(c.text) : BuiltInDocument(c.text);
    // TP_MENU is used here only because none of these texts reaches a page end.
    const Outcome outcome = Present(document, TP_MENU);
    EXPECT_FALSE(outcome.waitingForKey || outcome.stopped);
    EXPECT_EQ(outcome.result, 0);
    ExpectScreen(c.placements);
  }
}

// Each text ends before any page end, including codes or arguments cut by the terminator and an
// empty text. The scripted '1' must still be unread, which shows that no footer wait began.
TEST_F(PresenterTest, StopsAtTheTerminatorWithoutWaiting) {
  const char* texts[] = {"no page end", "ab^", "ab^E", "ab^FG", "ab^GX01", "^CEab^G", "\n^BG4 ", ""};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    ResetScreen();
    HeadlessScriptKeys({'1'});
    TextDocument document = BuiltInDocument(text);
    const Outcome outcome = Present(document, TP_MENU);
    EXPECT_FALSE(outcome.waitingForKey || outcome.stopped);
    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(HeadlessKeysLeft(), 1u);
  }
}

TEST_F(PresenterTest, RefusesARunTooLongForTheLineBuffer) {
  // A 200-character run is laid out in windows from column 0. A right edge of 149 is still
  // accepted, while 150 trips the line-buffer check.
  struct { int16_t right; bool refused; } cases[] = {{149, false}, {150, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.right);
    ResetScreen();
    TextDocument document = BuiltInDocument(Repeat('a', 200) + "^XX");
    document.left = 0;
    document.right = c.right;
    const Outcome outcome = Present(document, TP_MENU);
    EXPECT_EQ(outcome.stopped, c.refused);
    if (c.refused) {
      EXPECT_EQ(outcome.stopMessage, "SHELL ERROR : Print buffer string too long!");
    } else {
      // The run's blank falls on console column 0 and is dropped; its 149 characters run
      // from column 1 and wrap at column 80 (the next run, 51 long, goes over row 4's start).
      EXPECT_EQ(ScreenRowText(3), Repeat('a', 80));
      // Column 69 of row 4 still shows the background character, so neither run wrote past the 69
      // cells that wrapped.
      EXPECT_EQ(ScreenRowText(4).substr(0, 70), Repeat('a', 69) + static_cast<char>(kBackChar));
    }
  }
}

// With left equal to right, each run holds one character, so "abc" goes down one letter per row
// from row 3.
TEST_F(PresenterTest, AWindowTooNarrowForOneCharacterShowsOneALine) {
  TextDocument document = BuiltInDocument("abc^XX");
  document.left = 10;
  document.right = 10;
  EXPECT_EQ(Present(document, TP_MENU).result, 0);
  ExpectScreen({{3, 10, " a", kBlackOnGrey}, {4, 10, " b", kBlackOnGrey}, {5, 10, " c", kBlackOnGrey}});
}

// The image is a 7-byte header followed by character and attribute byte pairs. The payload sizes
// cover a full screen, an even part, an odd part, no payload, a cut header and a null image.
TEST(DrawBackgroundTest, DrawsWhatTheImageHoldsAndBlanksTheRest) {
  struct { const char* name; int payload; } cases[] = {
      {"a whole screen", 4000}, {"five cells", 10}, {"five cells and a character", 11},
      {"a header alone", 0}, {"less than a header", -4}, {"no image", -7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StartTestPlatform();
    for (int i = 0; i < kVideoBytes; ++i) VideoMemory()[i] = 0xEE;  // shows any cell left undrawn
    std::vector<uint8_t> image = BackgroundScreenImage(4000);
    // A payload of -4 leaves 3 bytes and -7 leaves none, both shorter than the header.
    image.resize(static_cast<size_t>(7 + c.payload));
    // The -7 case also passes a null pointer rather than an empty block.
    BackgroundImage = c.payload == -7 ? FarPtr{} : FarPtr{image.data(), static_cast<uint32_t>(image.size()), 0};
    DrawBackground();
    // Cleared before the vector goes out of scope, so the global does not point at freed memory.
    BackgroundImage = FarPtr{};
    for (int i = 0; i < kVideoBytes; ++i) {
      const bool fromImage = i < c.payload;
      // Undrawn cells must be a blank with attribute 0x07. With payload 11, byte 11 is an
      // attribute byte and must be 0x07.
      const uint8_t want = fromImage ? image[7 + i] : (i % 2 == 0 ? ' ' : 0x07);
      ASSERT_EQ(VideoMemory()[i], want) << "byte " << i;
    }
  }
}

}  // namespace
