// shlkit screen: ANSI art and plain text into ScreenImages, and ScreenImages back to ANSI.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/tools/tool_run.h"

namespace {

// Size of the header every ScreenImage starts with; cell bytes begin right after it.
constexpr size_t kHeader = 7;
// 80 columns by 25 rows, two bytes a cell: 2000 cells take 4000 bytes.
constexpr size_t kCells = 4000;

// One expected cell, checked by both its character byte and its attribute byte.
struct Cell {
  int column;  // 1-based
  int row;     // 1-based
  uint8_t character;
  uint8_t attribute;
};

// Cells are stored row by row, character byte first; column 1 of row 2 is at 7 + (1 * 80 + 0) * 2
// = 167. Takes columns 1 to 80 and rows 1 to 25 of an image of kHeader + kCells bytes.
uint8_t CharacterAt(const std::string& image, int column, int row) {
  return static_cast<uint8_t>(image[kHeader + ((row - 1) * 80 + column - 1) * 2]);
}
// The attribute byte sits one past the character byte of the same cell.
uint8_t AttributeAt(const std::string& image, int column, int row) {
  return static_cast<uint8_t>(image[kHeader + ((row - 1) * 80 + column - 1) * 2 + 1]);
}

// Builds a 128-byte SAUCE record: the "SAUCE00" tag and a printable title padded with spaces to
// 104 bytes, the comment count at byte 104, then zeros. The printable title would show on screen
// if the record were drawn.
std::string Sauce(uint8_t comments) {
  std::string record = "SAUCE00";
  record += "A title that must not be drawn    ";
  record.resize(104, ' ');
  record += static_cast<char>(comments);
  record.resize(128, '\0');
  return record;
}

class ScreenCommand : public ::testing::Test {
 protected:
  // Each test gets its own temporary folder, removed afterwards with everything written into it.
  void SetUp() override { folder = MakeTestFolder(); }
  void TearDown() override { RemoveTestFolder(folder); }

  // The ScreenImage that from-ansi makes of `ansi`.
  std::string FromAnsi(const std::string& ansi) {
    // Every call uses the names in.ans and out.scn, so each case overwrites the files of the case
    // before.
    const std::string in = WriteTestFile(folder, "in.ans", ansi);
    const std::string out = folder + "/out.scn";
    const ToolResult result = RunShlkit({"screen", "from-ansi", in, out});
    // The tool's standard error is attached so a failed run shows its reason.
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return ReadTestFile(out);
  }

  // Path from MakeTestFolder; empty if the folder could not be made.
  std::string folder;
};

// One from-ansi case: input bytes and the cells they must produce; cells not listed are not
// checked.
struct AnsiCase {
  const char* name;
  std::string ansi;
  std::vector<Cell> expected;
};

// An attribute holds the background in its high nibble and the foreground in its low one: bold
// yellow on blue is 0x10 + 0x06 + 0x08 = 0x1E, and "\x1b[92;104m" gives bright green 0x0A, blue
// background 0x10 and bit 7, so 0x9A.
TEST_F(ScreenCommand, FromAnsiPlacesCharactersInTheirColours) {
  // Cursor to row 25, then "x", a line end, and an "x" and a "y" that fall below the screen; the
  // row 25 "x" must stay in place, not scroll up.
  const std::string longLines = "\x1b[25;1H" + std::string("x\r\n") + "x\r\n" + "y";
  std::string tallArt;  // "01 line" to "27 line", the cursor left after the last
  for (int line = 1; line <= 27; ++line)
    tallArt += (line < 10 ? "0" : "") + std::to_string(line) + " line" + (line < 27 ? "\r\n" : "");
  // After 80 letters the cursor has wrapped to column 1 of the next row; ESC[A and ESC[79C bring
  // it back to column 80 of the row just written, where '#' replaces the last letter. For row 25
  // the wrap goes to canvas row 26 and the moves still return to column 80 of row 25.
  std::string filledRows;  // 80 cells a row; the wrap then taken back to write the last cell
  for (int row = 0; row < 25; ++row)
    filledRows += std::string(80, static_cast<char>('a' + row)) + "\x1b[A\x1b[79C#";
  // Worked traces: in "up, down, right and left", X at 10,10 leaves the cursor at column 11; 2A
  // gives row 8 for U at 11,8; 3B gives row 11 for D at 12,11; 4C from 13 gives 17 for R; 5D from
  // 18 gives 13 for L. In the tall art, "27 line" leaves the cursor at column 8 of canvas row 27,
  // and 2A brings it to row 25, so rows 26 and 27 were dropped, not scrolled. The placement case
  // expects columns 1 to 4 with one ESC[C between writes, so an ESC[<n~ write does not move the
  // cursor.
  const std::vector<AnsiCase> cases = {
      {"text starts top left in light grey on black", "Hi", {{1, 1, 'H', 0x07}, {2, 1, 'i', 0x07}, {3, 1, ' ', 0x07}}},
      {"bold yellow on blue", "\x1b[1;33;44mA", {{1, 1, 'A', 0x1E}}},
      {"ANSI colour numbers become the PC's",
       "\x1b[31mR\x1b[34mB\x1b[36mC\x1b[33mY",
       {{1, 1, 'R', 0x04}, {2, 1, 'B', 0x01}, {3, 1, 'C', 0x03}, {4, 1, 'Y', 0x06}}},
      {"blink is bit 7; 0 resets", "\x1b[5;37;41mX\x1b[0mY", {{1, 1, 'X', 0xC7}, {2, 1, 'Y', 0x07}}},
      {"90-97 bright text, 100-107 bit 7", "\x1b[92;104mG", {{1, 1, 'G', 0x9A}}},
      {"39 and 49 give the default colours back, bold stays", "\x1b[1;31;42m\x1b[39;49mD", {{1, 1, 'D', 0x0F}}},
      {"22 and 25 end bold and blink", "\x1b[1;5;32mA\x1b[22;25mB", {{1, 1, 'A', 0x8A}, {2, 1, 'B', 0x02}}},
      {"SGR attributes carry across cursor moves", "\x1b[44m\x1b[3;3HZ", {{3, 3, 'Z', 0x17}, {1, 1, ' ', 0x07}}},
      {"cursor position with H and f", "\x1b[5;10HA\x1b[2;3fB", {{10, 5, 'A', 0x07}, {3, 2, 'B', 0x07}}},
      {"empty parameters count as 1", "\x1b[;7HA\x1b[HB", {{7, 1, 'A', 0x07}, {1, 1, 'B', 0x07}}},
      {"up, down, right and left",
       "\x1b[10;10HX\x1b[2AU\x1b[3BD\x1b[4CR\x1b[5DL",
       {{10, 10, 'X', 0x07}, {11, 8, 'U', 0x07}, {12, 11, 'D', 0x07}, {17, 11, 'R', 0x07}, {13, 11, 'L', 0x07}}},
      {"moves stop at the edges", "\x1b[25;99HZ\x1b[1;1H\x1b[5D\x1b[5AQ", {{80, 25, 'Z', 0x07}, {1, 1, 'Q', 0x07}}},
      {"art taller than the screen, then back up: the rows are the canvas's",
       tallArt + "\x1b[2AXX",
       {{8, 25, 'X', 0x07}, {9, 25, 'X', 0x07}, {1, 25, '2', 0x07}, {8, 23, ' ', 0x07}, {1, 23, '2', 0x07}}},
      {"a cursor position below the screen is a canvas row too", "\x1b[30;5HA\x1b[5AB", {{6, 25, 'B', 0x07}}},
      {"every row filled, its last cell written again from the row below",
       filledRows,
       {{80, 25, '#', 0x07}, {79, 25, 'y', 0x07}, {80, 24, '#', 0x07}, {80, 1, '#', 0x07}, {1, 1, 'a', 0x07}}},
      {"save and restore the cursor", "\x1b[3;4H\x1b[sAB\x1b[uC", {{4, 3, 'C', 0x07}, {5, 3, 'B', 0x07}}},
      {"CR goes back, LF starts a new line", "ab\rX\nY", {{1, 1, 'X', 0x07}, {2, 1, 'b', 0x07}, {1, 2, 'Y', 0x07}}},
      {"writing past column 80 wraps at once",
       "\x1b[1;80HABC\x1b[25;80HD",
       {{80, 1, 'A', 0x07}, {1, 2, 'B', 0x07}, {2, 2, 'C', 0x07}, {80, 25, 'D', 0x07}}},
      {"text below row 25 is dropped, nothing scrolls", longLines, {{1, 25, 'x', 0x07}, {1, 24, ' ', 0x07}, {1, 1, ' ', 0x07}}},
      {"ESC[2J clears in the current colours and goes home",
       "junk\x1b[44m\x1b[2JH",
       {{1, 1, 'H', 0x17}, {2, 1, ' ', 0x17}, {40, 12, ' ', 0x17}}},
      {"ESC[K erases to the end of the line",
       "abcdef\x1b[1;3H\x1b[41m\x1b[K",
       {{2, 1, 'b', 0x07}, {3, 1, ' ', 0x47}, {80, 1, ' ', 0x47}, {1, 2, ' ', 0x07}}},
      {"ESC[1K erases from the line start", "abcdef\x1b[1;3H\x1b[1K", {{3, 1, ' ', 0x07}, {4, 1, 'd', 0x07}}},
      {"a SAUCE record after the end-of-file mark is not drawn",
       "Art\x1a" + Sauce(0),
       {{1, 1, 'A', 0x07}, {3, 1, 't', 0x07}, {4, 1, ' ', 0x07}, {5, 1, ' ', 0x07}}},
      {"a SAUCE record without the mark is not drawn either", "Art" + Sauce(0), {{4, 1, ' ', 0x07}, {5, 1, ' ', 0x07}}},
      {"SAUCE comments are not drawn",
       "Art" + std::string("COMNT") + std::string(64, 'c') + Sauce(1),
       {{4, 1, ' ', 0x07}, {5, 1, ' ', 0x07}}},
      {"PC characters, control pictures among them",
       "\xC9\xCD\xBB\x01\x07\x09",
       {{1, 1, 0xC9, 0x07}, {2, 1, 0xCD, 0x07}, {3, 1, 0xBB, 0x07}, {4, 1, 0x01, 0x07}, {5, 1, 0x07, 0x07}, {6, 1, 0x09, 0x07}}},
      {"our sequence places the codes ANSI cannot carry",
       "\x1b[<26~\x1b[C\x1b[<27~\x1b[C\x1b[<10~\x1b[C\x1b[<13~",
       {{1, 1, 0x1A, 0x07}, {2, 1, 0x1B, 0x07}, {3, 1, 0x0A, 0x07}, {4, 1, 0x0D, 0x07}}},
      {"an unfinished sequence at the end changes nothing", "A\x1b[3", {{1, 1, 'A', 0x07}, {2, 1, ' ', 0x07}}},
  };
  // Each case is its own tool run; SCOPED_TRACE puts the case name on every failure in the
  // iteration.
  for (const AnsiCase& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    const std::string image = FromAnsi(testCase.ansi);
    // ASSERT ends the test on a wrong size, since the cell lookups below index into the string by
    // position.
    ASSERT_EQ(image.size(), kHeader + kCells);
    // Every image starts with the same seven header bytes that ScreenImageFile writes, whatever
    // the input.
    EXPECT_EQ(image.substr(0, kHeader), std::string("\xFD\x00\xB8\x00\x00\xA0\x0F", 7));
    for (const Cell& cell : testCase.expected) {
      // This second trace names the cell, so a failure shows both the case and the position.
      SCOPED_TRACE("column " + std::to_string(cell.column) + ", row " + std::to_string(cell.row));
      EXPECT_EQ(CharacterAt(image, cell.column, cell.row), cell.character);
      EXPECT_EQ(AttributeAt(image, cell.column, cell.row), cell.attribute);
    }
  }
}

// Rows 26 to 60 of tall art draw, erase and wrap below the screen, and none of it reaches
// the 25 rows above.
TEST_F(ScreenCommand, FromAnsiKeepsTheTopOfTallArtAsItWasDrawn) {
  // Row r holds r copies of 'A' + r in foreground 30 + r % 8, so row 25 ends with 25 'Z's,
  // reaching column 25; no line end follows row 25, and the cursor stays on it.
  std::string top;
  for (int row = 1; row <= 25; ++row)
    top += "\x1b[" + std::to_string(30 + row % 8) + "m" + std::string(row, static_cast<char>('A' + row)) +
           (row < 25 ? "\r\n" : "");
  std::string below;
  // Each row from 26 on starts with a line end and writes in blue with ESC[K; every fifth adds 90
  // '~' that wrap, every seventh erases downward with ESC[0J, and every ninth erases to the line
  // start with ESC[1K. All of it is on canvas rows past the screen.
  for (int row = 26; row <= 60; ++row)
    below += "\r\n\x1b[44mrow " + std::to_string(row) + "\x1b[K" + (row % 5 == 0 ? std::string(90, '~') : "") +
             (row % 7 == 0 ? "\x1b[0J" : "") + (row % 9 == 0 ? "\x1b[1K" : "");
  // The screen drawn from the top alone is the reference that the tall art must match byte for
  // byte.
  const std::string alone = FromAnsi(top);
  const std::string tall = FromAnsi(top + below);
  ASSERT_EQ(alone.size(), kHeader + kCells);
  // Checks the reference itself, so the equality below cannot pass on two equally wrong images.
  EXPECT_EQ(CharacterAt(alone, 25, 25), 'Z');
  EXPECT_EQ(tall, alone);
}

TEST_F(ScreenCommand, FromAnsiSaysHowMuchFellBelowTheScreen) {
  // "last" fills columns 1 to 4 of row 25; the LF moves below the screen, so the four letters of
  // "lost" are the count the message must report.
  const std::string in = WriteTestFile(folder, "in.ans", "\x1b[25;1Hlast\nlost");
  const ToolResult result = RunShlkit({"screen", "from-ansi", in, folder + "/out.scn"});
  // The drop is only a warning on standard error: the exit code stays 0.
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_NE(result.err.find("4 characters below row 25 dropped"), std::string::npos) << result.err;
}

// A screen's 4000 cell bytes, to go through to-ansi and back.
struct RoundTrip {
  const char* name;
  std::string cells;
};

// Builds 2000 cells in row order from two functions of the cell index (0 is column 1 of row 1, 80
// is column 1 of row 2); captureless lambdas convert to these function pointers.
std::string CellsOf(uint8_t (*character)(int), uint8_t (*attribute)(int)) {
  std::string cells;
  for (int i = 0; i < 2000; ++i) {
    cells += static_cast<char>(character(i));
    cells += static_cast<char>(attribute(i));
  }
  return cells;
}

TEST_F(ScreenCommand, ToAnsiAndBackGivesTheSameScreen) {
  // In "every character in every attribute", each block of 256 cells shifts the attribute by 37:
  // cell 256 has character 0 and attribute 37. In the last screen, columns 77 to 80 take the four
  // listed codes in order, because 80 is a multiple of 4 and i % 4 equals i % 80 - 76 there; only
  // column 80 gets attribute 0x70.
  const std::vector<RoundTrip> screens = {
      {"every character in light grey", CellsOf([](int i) { return uint8_t(i % 256); }, [](int) { return uint8_t(0x07); })},
      {"every attribute on one character", CellsOf([](int) { return uint8_t('A'); }, [](int i) { return uint8_t(i % 256); })},
      {"every character in every attribute",
       CellsOf([](int i) { return uint8_t(i % 256); }, [](int i) { return uint8_t((i / 256 * 37 + i) % 256); })},
      {"blank cells of attribute 07 only", CellsOf([](int) { return uint8_t(' '); }, [](int) { return uint8_t(0x07); })},
      {"NUL cells, which are not blanks", CellsOf([](int) { return uint8_t(0); }, [](int) { return uint8_t(0x07); })},
      {"one mark in the last cell",
       CellsOf([](int i) { return uint8_t(i == 1999 ? 0x1B : ' '); }, [](int i) { return uint8_t(i == 1999 ? 0x9F : 0x07); })},
      {"the codes ANSI cannot carry at the end of every row",
       CellsOf([](int i) { return uint8_t(i % 80 >= 76 ? "\x0A\x0D\x1A\x1B"[i % 4] : 'z'); },
               [](int i) { return uint8_t(i % 80 == 79 ? 0x70 : 0x1F); })},
  };
  // ASSERT on the exit codes stops at the first screen that fails to convert, since back.scn from
  // the screen before would otherwise be compared.
  for (const RoundTrip& screen : screens) {
    SCOPED_TRACE(screen.name);
    const std::string scn = WriteTestFile(folder, "in.scn", ScreenImageFile(screen.cells));
    const std::string ans = folder + "/out.ans";
    const std::string back = folder + "/back.scn";
    ASSERT_EQ(RunShlkit({"screen", "to-ansi", scn, ans}).exitCode, 0);
    ASSERT_EQ(RunShlkit({"screen", "from-ansi", ans, back}).exitCode, 0);
    // The expected bytes include the header, so the round trip must keep every character and
    // attribute exactly.
    EXPECT_EQ(ReadTestFile(back), ScreenImageFile(screen.cells));
  }
}

TEST_F(ScreenCommand, ToAnsiReadsPackedImagesAsTheShellDoes) {
  std::string cells;
  // Every cell is 'Q' with attribute 0x1E, a repetitive screen for pack to shrink.
  for (int i = 0; i < 2000; ++i) cells += std::string("Q") + static_cast<char>(0x1E);
  const std::string scn = WriteTestFile(folder, "plain.scn", ScreenImageFile(cells));
  const std::string packed = folder + "/packed.scn";
  ASSERT_EQ(RunShlkit({"pack", scn, packed}).exitCode, 0);
  // The "CMP1" start shows that to-ansi below receives a packed file and not the plain one.
  ASSERT_EQ(ReadTestFile(packed).substr(0, 4), "CMP1");
  ASSERT_EQ(RunShlkit({"screen", "to-ansi", packed, folder + "/out.ans"}).exitCode, 0);
  ASSERT_EQ(RunShlkit({"screen", "from-ansi", folder + "/out.ans", folder + "/back.scn"}).exitCode, 0);
  // Compared with the plain cells, so to-ansi must have unpacked its input.
  EXPECT_EQ(ReadTestFile(folder + "/back.scn"), ScreenImageFile(cells));
}

TEST_F(ScreenCommand, FromTextFillsRowsCutsAndPads) {
  const std::string longLine(85, 'L');
  // The input: "first" ended by CRLF, 85 'L's, an empty line, then "four" and the byte 0xB0.
  const std::string in = WriteTestFile(folder, "in.txt", "first\r\n" + longLine + "\n\nfour\xB0\n");
  const std::string out = folder + "/out.scn";
  const ToolResult result = RunShlkit({"screen", "from-text", in, out});
  ASSERT_EQ(result.exitCode, 0);
  // Only the 85-character line is longer than 80, so exactly one cut is reported.
  EXPECT_NE(result.err.find("1 line cut at 80 characters"), std::string::npos) << result.err;
  const std::string image = ReadTestFile(out);
  ASSERT_EQ(image.size(), kHeader + kCells);
  // The blank column 6 of row 1 shows that the CR of the CRLF takes no cell; 0xB0 lands unchanged
  // at column 5 of row 4; row 25 is padding.
  const std::vector<Cell> expected = {
      {1, 1, 'f', 0x07}, {5, 1, 't', 0x07}, {6, 1, ' ', 0x07}, {80, 2, 'L', 0x07},
      {1, 3, ' ', 0x07} /* the empty line: the cut tail of row 2 does not spill into it */,
      {1, 4, 'f', 0x07}, {5, 4, 0xB0, 0x07}, {1, 25, ' ', 0x07},
  };
  for (const Cell& cell : expected) {
    SCOPED_TRACE("column " + std::to_string(cell.column) + ", row " + std::to_string(cell.row));
    EXPECT_EQ(CharacterAt(image, cell.column, cell.row), cell.character);
    EXPECT_EQ(AttributeAt(image, cell.column, cell.row), cell.attribute);
  }
}

TEST_F(ScreenCommand, FromTextTakesOneAttributeAndTwentyFiveLines) {
  std::string text;
  for (int line = 1; line <= 27; ++line) text += "line " + std::to_string(line) + "\n";
  const std::string in = WriteTestFile(folder, "in.txt", text);
  const std::string out = folder + "/out.scn";
  // --attr takes two hexadecimal digits, and the one value applies to every cell.
  const ToolResult result = RunShlkit({"screen", "from-text", in, out, "--attr", "1f"});
  ASSERT_EQ(result.exitCode, 0);
  EXPECT_NE(result.err.find("2 lines after the 25th dropped"), std::string::npos) << result.err;
  const std::string image = ReadTestFile(out);
  ASSERT_EQ(image.size(), kHeader + kCells);
  EXPECT_EQ(CharacterAt(image, 6, 25), '2');
  EXPECT_EQ(CharacterAt(image, 7, 25), '5');
  // Padding cells must carry 0x1F too; ASSERT stops at the first wrong cell instead of logging up
  // to 2000 failures.
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column) ASSERT_EQ(AttributeAt(image, column, row), 0x1F);
}

struct UsageCase {
  const char* name;
  std::vector<std::string> args;
  int exitCode;
  // A substring looked for in standard error.
  const char* message;  // on standard error
};

TEST_F(ScreenCommand, RefusesBadUsageAndBadInputWithoutWritingOutput) {
  // 3999 cell bytes and the 7-byte header make 4006 bytes, one short of a full image.
  const std::string shortImage = WriteTestFile(folder, "short.scn", ScreenImageFile(std::string(3999, 'x')));
  const std::string text = WriteTestFile(folder, "in.txt", "x\n");
  // Every case names this same OUT, which must never come to exist.
  const std::string out = folder + "/out";
  // Exit code 2 marks wrong usage; 1 marks input that is missing or malformed.
  const std::vector<UsageCase> cases = {
      {"no action", {"screen"}, 2, "shlkit screen: missing SUBCOMMAND"},
      {"unknown action", {"screen", "sideways", text, out}, 2, "shlkit screen: unknown subcommand 'sideways'"},
      {"one file only", {"screen", "to-ansi", text}, 2, "shlkit screen to-ansi: missing OUT"},
      {"three files", {"screen", "to-ansi", text, out, out}, 2, "shlkit screen to-ansi: extra operand"},
      {"an attribute that is not hexadecimal", {"screen", "from-text", text, out, "--attr", "1G"}, 2, "--attr takes"},
      {"an attribute of three digits", {"screen", "from-text", text, out, "--attr", "100"}, 2, "--attr takes"},
      {"an attribute for ANSI", {"screen", "from-ansi", text, out, "--attr", "1F"}, 2, "shlkit screen from-ansi: unknown option '--attr'"},
      {"an unknown option", {"screen", "to-png", text, out, "--big"}, 2, "unknown option"},
      {"a screen one byte short", {"screen", "to-ansi", shortImage, out}, 1, "4006 bytes; a ScreenImage holds 4007"},
      {"a missing input", {"screen", "from-ansi", folder + "/none.ans", out}, 1, "cannot read"},
      {"a missing data file", {"screen", "to-ansi", folder + "/none.scn", out}, 1, "cannot load"},
  };
  for (const UsageCase& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    const ToolResult result = RunShlkit(testCase.args);
    EXPECT_EQ(result.exitCode, testCase.exitCode);
    EXPECT_NE(result.err.find(testCase.message), std::string::npos) << result.err;
    // Checked after each case, so a command that wrote OUT before refusing fails here.
    EXPECT_FALSE(TestFileExists(out));
  }
  // Help goes to standard output with exit code 0, unlike the refusals.
  const ToolResult help = RunShlkit({"screen", "--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("usage: shlkit screen from-ansi IN OUT"), std::string::npos);
}

}  // namespace
