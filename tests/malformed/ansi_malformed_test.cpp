// ANSI art that breaks off or asks for the impossible, through shlkit's import: each row gives
// the cells it must leave and the characters it drops.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/screen/screen_ansi.h"

namespace {

struct Cell {
  int column;  // 0-based
  int row;
  char character;
  uint8_t attribute;
};

struct AnsiRow {
  const char* name;
  std::string art;
  std::vector<Cell> cells;
  size_t dropped;
};

std::vector<AnsiRow> Rows() {
  return {
      // The unfinished sequence is dropped; the text before it stays.
      {"sequence cut off after its parameters", "ab\x1b[12;", {{0, 0, 'a', 0x07}, {1, 0, 'b', 0x07}, {2, 0, ' ', 0x07}},
       0},
      {"escape as the last byte", "ab\x1b", {{1, 0, 'b', 0x07}, {2, 0, ' ', 0x07}}, 0},
      {"sequence broken off by a control byte", "\x1b[1;3\ncd", {{0, 1, 'c', 0x07}, {1, 1, 'd', 0x07}}, 0},
      {"sequence of a final byte that draws nothing", "\x1b[1;31X*", {{0, 0, '*', 0x07}}, 0},
      {"parameters past any screen put the text far down the canvas", "\x1b[99999;99999H*", {{79, 24, ' ', 0x07}}, 1},
      {"a column past the screen stops at its edge", "\x1b[25;99999H*", {{79, 24, '*', 0x07}}, 0},
      {"parameter of thousands of digits", "\x1b[" + std::string(5000, '9') + "C*", {{79, 0, '*', 0x07}}, 0},
      {"moves up and left past the corner", "\x1b[5;5H\x1b[999A\x1b[999D*", {{0, 0, '*', 0x07}}, 0},
      {"moves down past the bottom go on down the canvas", "\x1b[999B*", {{0, 24, ' ', 0x07}}, 1},
      {"and come back up to the screen", "\x1b[999B\x1b[975A*", {{0, 24, '*', 0x07}}, 0},
      {"moves far down pile up no further than the canvas's depth",
       [] {
         std::string art;
         for (int i = 0; i < 3000; ++i) art += "\x1b[9999B";
         return art + "*";
       }(),
       {{0, 24, ' ', 0x07}},
       1},
      {"erasing far below the screen leaves the screen",
       std::string(80 * 25, '.') + "\x1b[500;40H\x1b[2K\x1b[0J\x1b[1K",
       {{0, 0, '.', 0x07}, {79, 24, '.', 0x07}},
       0},
      {"restore with nothing saved", "\x1b[10;10H\x1b[u*", {{0, 0, '*', 0x07}}, 0},
      {"character code past 255 puts nothing", "\x1b[<300~*", {{0, 0, '*', 0x07}}, 0},
      {"thousands of parameters", "\x1b[" + std::string(3000, ';') + "1;33m*", {{0, 0, '*', 0x07}}, 0},
      {"text below the last row is dropped", std::string(80 * 25, '.') + "xyz", {{79, 24, '.', 0x07}}, 3},
      {"erase below the last row", std::string(80 * 25, '.') + "\x1b[K\x1b[0J", {{79, 24, '.', 0x07}}, 0},
      {"the mark before a SAUCE record too short to be one is skipped", "art\x1aSAUCE",
       {{0, 0, 'a', 0x07}, {3, 0, 'S', 0x07}, {7, 0, 'E', 0x07}, {8, 0, ' ', 0x07}}, 0},
      {"an escape broken off by the mark", "a\x1b[3\x1a" "1mb", {{1, 0, '1', 0x07}, {3, 0, 'b', 0x07}}, 0},
  };
}

TEST(AnsiMalformed, EachRowLeavesItsCells) {
  for (const AnsiRow& row : Rows()) {
    SCOPED_TRACE(row.name);
    const AnsiImport imported = ScreenFromAnsi(row.art);
    for (const Cell& cell : row.cells) {
      EXPECT_EQ(CellCharacter(imported.screen, cell.column, cell.row), static_cast<uint8_t>(cell.character))
          << "column " << cell.column << " row " << cell.row;
      EXPECT_EQ(CellAttribute(imported.screen, cell.column, cell.row), cell.attribute);
    }
    EXPECT_EQ(imported.droppedCharacters, row.dropped);
  }
}

// A screen that shows the word SAUCE where a record would begin, 128 bytes before the end of
// its ANSI form, comes back whole.
TEST(AnsiMalformed, ScreenShowingSauceSurvivesExportAndImport) {
  for (int column = 0; column < 65; ++column) {
    ScreenCells screen = BlankScreen(0x07);
    const std::string word = "SAUCE";
    for (size_t i = 0; i < word.size(); ++i)
      PutCell(screen, column + static_cast<int>(i), 24, static_cast<uint8_t>(word[i]), 0x1E);
    // Colour changes after the word, so that some column puts it at that distance.
    for (int after = 70; after < 74; ++after) PutCell(screen, after, 24, '#', after % 2 == 0 ? 0x1F : 0x2E);
    const AnsiImport back = ScreenFromAnsi(ScreenToAnsi(screen));
    ASSERT_EQ(back.screen.bytes, screen.bytes) << "SAUCE at column " << column;
  }
}

}  // namespace

namespace {

// Characters of a screen that a terminal would act on leave to-ansi only in the form that
// places them; the PC's glyphs and letters around them stand as they are.
TEST(AnsiMalformed, ExportWritesCharactersATerminalActsOnOnlyEscaped) {
  struct Character {
    uint8_t code;
    bool escaped;
  };
  const Character characters[] = {{0x01, false}, {0x06, false}, {0x07, true},  {0x08, true},  {0x09, true},
                                  {0x0A, true},  {0x0D, true},  {0x0E, true},  {0x0F, true},  {0x10, false},
                                  {0x1A, true},  {0x1B, true},  {0x1F, false}, {0x7F, true},  {0x80, false},
                                  {0x9B, false}, {0x9F, false}};
  for (const Character& character : characters) {
    SCOPED_TRACE(static_cast<int>(character.code));
    ScreenCells screen = BlankScreen(0x07);
    PutCell(screen, 0, 0, 'a', 0x07);
    PutCell(screen, 1, 0, character.code, 0x07);
    PutCell(screen, 2, 0, 'z', 0x07);
    const std::string art = ScreenToAnsi(screen);
    const std::string placed = "\x1b[<" + std::to_string(character.code) + "~\x1b[C";
    const std::string shown = character.escaped ? placed : std::string(1, static_cast<char>(character.code));
    EXPECT_NE(art.find("a" + shown + "z"), std::string::npos) << art;
    // The only ESC bytes are those that begin sequences, and no other acted-on byte is raw.
    for (size_t at = 0; at < art.size(); ++at) {
      const auto byte = static_cast<uint8_t>(art[at]);
      if (byte == 0x1B) EXPECT_EQ(art[at + 1], '[') << "at " << at;
      else EXPECT_FALSE((byte >= 0x07 && byte <= 0x0F) || byte == 0x1A || byte == 0x7F) << "raw " << int(byte) << " at " << at;
    }
    EXPECT_EQ(ScreenFromAnsi(art).screen.bytes, screen.bytes);
  }
}

}  // namespace
