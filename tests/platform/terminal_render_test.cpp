#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ascii_stand_ins.h"
#include "platform/pc_glyphs.h"
#include "platform/terminal_charset.h"
#include "platform/terminal_render.h"

namespace {

// A terminal just capable enough to apply what the renderer sends: cursor moves (CUP, CUF),
// clear (ED 2), SGR (16 colours, 38;5 / 48;5, 38;2 / 48;2, blink, reverse), cursor show/hide,
// synchronized updates (which must come in pairs, one flush inside), text in UTF-8, ISO-8859-1
// or ASCII with the wrap that waits at the last column, the VT100 line-drawing set (ESC ( 0
// in, ESC ( B out).
struct ModelCell {
  // '?' and "garbage" match no expected cell, so a cell the renderer never painted shows up as
  // wrong in ExpectShows.
  uint32_t glyph = '?';
  std::string fg = "garbage";
  std::string bg = "garbage";
  bool blink = false;
  // The defaulted equality compares glyph, both colours and blink, which BlocksWithoutGlyphs
  // relies on to check whole cells.
  bool operator==(const ModelCell&) const = default;
};

struct ModelTerminal {
  int columns = 80;
  int rows = 25;
  // columns and rows are declared first, so they are initialised before this vector is sized;
  // MakeModel reassigns it for other sizes.
  std::vector<ModelCell> cells = std::vector<ModelCell>(static_cast<size_t>(columns * rows));
  // row and column are 1-based like CUP's parameters; column reaches columns + 1 after a write in
  // the last column, the pending wrap Apply resolves on the next character.
  int row = 1;
  int column = 1;
  bool cursorVisible = false;
  // Colours are names: "default", "ansiNN" for an SGR code, "entryN" for a 256-colour index or
  // "r,g,b", the same forms ColourName builds.
  std::string fg = "default";
  std::string bg = "default";
  bool blink = false;
  bool reverse = false;
  // Set by ESC [ ? 2026 h and cleared by ESC [ ? 2026 l; Apply reports a second h or l in a row.
  bool inUpdate = false;
  // Decides how Apply decodes text bytes and which bytes it rejects as controls.
  enum class Bytes { Utf8, Latin1, Ascii } bytes = Bytes::Utf8;
  // On after ESC ( 0 and off after ESC ( B; while on, each text byte is a line-drawing letter.
  bool lineDrawing = false;
};

// The VT100 line-drawing letters as the single lines they draw.
uint32_t LineDrawn(char letter) {
  switch (letter) {
    case 'x': return 0x2502;
    case 'q': return 0x2500;
    case 'l': return 0x250C;
    case 'k': return 0x2510;
    case 'm': return 0x2514;
    case 'j': return 0x2518;
    case 't': return 0x251C;
    case 'u': return 0x2524;
    case 'w': return 0x252C;
    case 'v': return 0x2534;
    case 'n': return 0x253C;
    case 'a': return 0x2592;  // the checkerboard
    // Any other letter fails the test and yields '?', which matches no expected line.
    default: ADD_FAILURE() << "line-drawing letter " << letter << " not expected"; return '?';
  }
}

ModelTerminal MakeModel(int columns, int rows) {
  ModelTerminal model;
  model.columns = columns;
  model.rows = rows;
  // assign both resizes and resets, so every cell starts as the unpainted default.
  model.cells.assign(static_cast<size_t>(columns * rows), ModelCell{});
  return model;
}

ModelCell& ModelAt(ModelTerminal& model, int column, int row) {
  // Index from 1-based coordinates, e.g. column 1, row 2 on an 80-column model is index 80.
  return model.cells[static_cast<size_t>((row - 1) * model.columns + (column - 1))];
}

// Splits decimal parameters at ';', so "5;10" gives {5, 10} and an empty string gives {0}; empty
// fields count as 0, matching CSI defaults.
std::vector<int> Numbers(const std::string& parameters) {
  std::vector<int> numbers{0};
  for (char c : parameters) {
    if (c == ';')
      numbers.push_back(0);
    else
      numbers.back() = numbers.back() * 10 + (c - '0');
  }
  return numbers;
}

// Walks the SGR parameters left to right, consuming the extra parameters of extended colours so
// they are not read as codes of their own.
void ApplySgr(ModelTerminal& model, const std::vector<int>& n) {
  for (size_t i = 0; i < n.size(); ++i) {
    const int code = n[i];
    if (code == 0) {
      model.fg = model.bg = "default";
      model.blink = model.reverse = false;
    } else if (code == 5 || code == 25) {
      model.blink = code == 5;
    } else if (code == 7 || code == 27) {
      model.reverse = code == 7;
    } else if ((code == 38 || code == 48) && i + 4 < n.size() && n[i + 1] == 2) {
      const std::string rgb = std::to_string(n[i + 2]) + "," + std::to_string(n[i + 3]) + "," + std::to_string(n[i + 4]);
      (code == 38 ? model.fg : model.bg) = rgb;
      i += 4;
    } else if ((code == 38 || code == 48) && i + 2 < n.size() && n[i + 1] == 5) {
      (code == 38 ? model.fg : model.bg) = "entry" + std::to_string(n[i + 2]);
      i += 2;
    } else if ((code >= 30 && code <= 37) || (code >= 90 && code <= 97)) {
      model.fg = "ansi" + std::to_string(code);
    } else if (code >= 40 && code <= 47) {
      model.bg = "ansi" + std::to_string(code);
    } else {
      // Anything else, bold (1) included, fails the test, so the renderer may send only these
      // codes.
      ADD_FAILURE() << "unexpected SGR " << code;
    }
  }
}

// Interprets the renderer's bytes one sequence or character at a time; an ASSERT failure returns
// from Apply, leaving the model as it stood.
void Apply(ModelTerminal& model, const std::string& bytes) {
  size_t at = 0;
  while (at < bytes.size()) {
    const auto byte = static_cast<uint8_t>(bytes[at]);
    // bytes.at throws on a sequence cut off at the end of the string, which fails the test instead
    // of reading past it.
    if (byte == 0x1B && bytes.at(at + 1) == '(') {
      ASSERT_TRUE(bytes.at(at + 2) == '0' || bytes.at(at + 2) == 'B');
      model.lineDrawing = bytes[at + 2] == '0';
      at += 3;
      continue;
    }
    if (byte == 0x1B) {
      ASSERT_EQ(bytes.at(at + 1), '[');
      // A CSI sequence ends at its first byte in 0x40-0x7E; everything between ESC [ and that byte
      // is the parameter text.
      size_t end = at + 2;
      while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7E)) ++end;
      // No final byte means the renderer sent a truncated sequence.
      ASSERT_LT(end, bytes.size());
      const std::string parameters = bytes.substr(at + 2, end - at - 2);
      const char final = bytes[end];
      at = end + 1;
      if (parameters == "?25" && (final == 'h' || final == 'l')) {
        model.cursorVisible = final == 'h';
      } else if (parameters == "?2026" && (final == 'h' || final == 'l')) {
        EXPECT_NE(model.inUpdate, final == 'h') << "synchronized updates out of pairs";
        model.inUpdate = final == 'h';
      } else if (final == 'H') {
        const std::vector<int> n = Numbers(parameters);
        // CUP with missing or zero parameters goes to 1, so "\x1b[H" is row 1, column 1 and
        // "\x1b[5;10H" row 5, column 10.
        model.row = n[0] == 0 ? 1 : n[0];
        model.column = n.size() < 2 || n[1] == 0 ? 1 : n[1];
      } else if (final == 'C') {
        const int count = Numbers(parameters)[0];
        // CUF moves right by its count (0 counts as 1) but stops at the last column, as terminals
        // do.
        model.column = std::min(model.columns, model.column + (count == 0 ? 1 : count));
      } else if (final == 'J' && parameters == "2") {
        // As xterm and tmux erase: in the background colour selected.
        for (ModelCell& cell : model.cells) cell = ModelCell{' ', "default", model.bg, false};
      } else if (final == 'm') {
        ApplySgr(model, Numbers(parameters));
      } else {
        ADD_FAILURE() << "unexpected sequence ESC [ " << parameters << final;
      }
      continue;
    }
    // By default a text byte is its own glyph and takes one byte.
    uint32_t glyph = byte;
    size_t length = 1;
    // CR, LF and every other control byte are rejected, so the renderer must place text with
    // cursor sequences alone.
    ASSERT_TRUE(byte >= 0x20 && byte != 0x7F) << "control byte " << int{byte} << " in output";
    if (model.bytes == ModelTerminal::Bytes::Ascii) {
      ASSERT_LT(byte, 0x80) << "8-bit byte on an ASCII terminal";
    } else if (model.bytes == ModelTerminal::Bytes::Latin1) {
      ASSERT_FALSE(byte >= 0x80 && byte < 0xA0) << "C1 control " << int{byte} << " on an 8-bit terminal";
    } else if (byte >= 0xE0) {
      glyph = ((byte & 0x0Fu) << 12) | ((bytes[at + 1] & 0x3Fu) << 6) | (bytes[at + 2] & 0x3Fu);
      length = 3;
    } else if (byte >= 0xC0) {
      glyph = ((byte & 0x1Fu) << 6) | (bytes[at + 1] & 0x3Fu);
      length = 2;
    }
    // In the line-drawing set the raw byte is a letter, so it is translated whatever the decoding
    // above made of it.
    if (model.lineDrawing) {
      ASSERT_NE(model.bytes, ModelTerminal::Bytes::Utf8) << "a UTF-8 terminal needs no line-drawing set";
      glyph = LineDrawn(static_cast<char>(byte));
    }
    at += length;
    // Writing the last column leaves column past the edge; only the next character moves to the
    // start of the next row.
    if (model.column > model.columns) {  // the wrap waiting at the last column happens now
      model.column = 1;
      // A wrap from the bottom row would scroll the real terminal, which the renderer must never
      // cause.
      ASSERT_LT(model.row, model.rows) << "output scrolled the terminal";
      ++model.row;
    }
    ModelCell& cell = ModelAt(model, model.column, model.row);
    // Reverse video shows the foreground colour behind the character, the background in it.
    cell = ModelCell{glyph, model.reverse ? model.bg : model.fg, model.reverse ? model.fg : model.bg, model.blink};
    // After the last column this leaves column at columns + 1, the pending wrap above.
    ++model.column;
  }
}

// Indexed by PC colour number: PC blue (1) is "ansi34" and PC red (4) "ansi31", since the PC and
// ANSI orders differ.
const char* const kAnsiFg[16] = {"ansi30", "ansi34", "ansi32", "ansi36", "ansi31", "ansi35", "ansi33", "ansi37",
                                 "ansi90", "ansi94", "ansi92", "ansi96", "ansi91", "ansi95", "ansi93", "ansi97"};
// The RGB of each of the 16 PC colours, in the "r,g,b" form ApplySgr records for 38;2 and 48;2.
const char* const kVga[16] = {"0,0,0",     "0,0,170",    "0,170,0",    "0,170,170",  "170,0,0",    "170,0,170",
                              "170,85,0",  "170,170,170", "85,85,85",  "85,85,255",  "85,255,85",  "85,255,255",
                              "255,85,85", "255,85,255", "255,255,85", "255,255,255"};
// The xterm palette entry (16-255) nearest to each VGA colour by squared RGB distance, worked
// out apart from the renderer: brown 170,85,0 is 175,95,0 in the cube, entry 130.
const int kNearestEntry[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};

// Builds the colour name the model should hold for a PC colour at a depth; in 16 colours a
// background reuses the foreground's last digit, e.g. colour 4 is "ansi31", so its background is
// "ansi41".
std::string ColourName(int color, bool background, TerminalColors colors) {
  switch (colors) {
    case TerminalColors::TrueColor: return kVga[color];
    case TerminalColors::Palette256: return "entry" + std::to_string(kNearestEntry[color]);
    // The 16-colour depth falls through to the ANSI tables below.
    case TerminalColors::Ansi16: break;
  }
  return background ? "ansi" + std::to_string(40 + (std::string(kAnsiFg[color]).back() - '0')) : kAnsiFg[color];
}

const TerminalColors kAllDepths[] = {TerminalColors::Ansi16, TerminalColors::Palette256, TerminalColors::TrueColor};
const char* DepthName(TerminalColors colors) {
  return colors == TerminalColors::Ansi16 ? "16 colours" : colors == TerminalColors::Palette256 ? "256 colours" : "true colour";
}

// Splits an attribute into foreground (low four bits), background (bits 4-6) and blink (bit 7),
// e.g. 0x8C is colour 12 on colour 0, blinking.
ModelCell Expected(uint8_t ch, uint8_t attribute, TerminalColors colors) {
  const int fg = attribute & 0x0F;
  const int bg = (attribute >> 4) & 0x07;
  return ModelCell{GlyphCodePoint(ch), ColourName(fg, false, colors), ColourName(bg, true, colors),
                   (attribute & 0x80) != 0};
}

// A blank shows only its background, so its foreground and blink need not match.
bool LooksRight(const ModelCell& shown, const ModelCell& expected) {
  // Glyph and background must always match; the foreground and blink are checked only for cells
  // that show ink.
  if (shown.glyph != expected.glyph || shown.bg != expected.bg) return false;
  // U+00A0 counts as a blank as well as the space.
  if (expected.glyph == ' ' || expected.glyph == 0xA0) return true;
  return shown.fg == expected.fg && shown.blink == expected.blink;
}

// The model shows `picture` in its visible area, with the cursor where the picture has it.
// `columnOffset` and `rowOffset`: where the picture sits in a larger terminal.
void ExpectShows(const ModelTerminal& model, const ScreenPicture& picture, TerminalColors colors, int rows = 25,
                 int columns = 80, int columnOffset = 0, int rowOffset = 0) {
  // ModelAt takes a non-const model, so the comparison works on a copy.
  ModelTerminal copy = model;
  int wrong = 0;
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      // Pictures always have an 80-column stride, whatever part of them is compared.
      const uint8_t* cell = picture.cells + ((row - 1) * 80 + (column - 1)) * 2;
      const ModelCell expected = Expected(cell[0], cell[1], colors);
      const ModelCell& shown = ModelAt(copy, column + columnOffset, row + rowOffset);
      // Only the first three wrong cells are reported, so one fault does not bury the log under
      // 2000 messages.
      if (!LooksRight(shown, expected) && ++wrong <= 3)
        ADD_FAILURE() << "cell " << column << "," << row << " shows U+" << std::hex << shown.glyph << " " << shown.fg
                      << "/" << shown.bg << " instead of U+" << expected.glyph << " " << expected.fg << "/"
                      << expected.bg;
    }
  }
  EXPECT_EQ(wrong, 0);
  // Only visibility is checked here; each caller checks the cursor's position itself.
  EXPECT_EQ(model.cursorVisible, picture.cursorVisible);
}

// Writes a character and attribute at a 1-based column and row of the 80-column picture.
void SetCell(ScreenPicture& picture, int column, int row, uint8_t ch, uint8_t attribute) {
  uint8_t* cell = picture.cells + ((row - 1) * 80 + (column - 1)) * 2;
  cell[0] = ch;
  cell[1] = attribute;
}

// Every cell a space in attribute 0x07, light grey on black.
ScreenPicture BlankPicture() {
  ScreenPicture picture;
  for (int i = 0; i < kVideoBytes; i += 2) {
    picture.cells[i] = ' ';
    picture.cells[i + 1] = 0x07;
  }
  return picture;
}

// Every code and attribute, in a pattern with runs of equal colours as real screens have.
ScreenPicture BusyPicture() {
  // Codes run through 0-255 over and over; the attribute changes every eight cells (i / 16),
  // giving runs of equal colours.
  ScreenPicture picture;
  for (int i = 0; i < kVideoBytes; i += 2) {
    picture.cells[i] = static_cast<uint8_t>(i / 2);
    picture.cells[i + 1] = static_cast<uint8_t>((i / 16) % 256);
  }
  // A cursor away from the edges, checked after full paints at 40, 12.
  picture.cursorColumn = 40;
  picture.cursorRow = 12;
  return picture;
}

// Defaults to 80x25; the charset is left as TerminalShape gives it unless a test sets one.
TerminalShape Shape(TerminalColors colors, int columns = 80, int rows = 25) {
  TerminalShape shape;
  shape.columns = columns;
  shape.rows = rows;
  shape.colors = colors;
  return shape;
}

// RenderPicture appends to its string, so each render starts from an empty one.
std::string Render(const ScreenPicture* shown, const ScreenPicture& next, const TerminalShape& shape) {
  std::string out;
  RenderPicture(shown, next, shape, out);
  return out;
}

// Run at every depth: the first paint must clear, draw every cell and leave the cursor where the
// picture has it.
TEST(TerminalRender, FirstPaintClearsAndPaintsEveryCell) {
  for (TerminalColors colors : kAllDepths) {
    SCOPED_TRACE(DepthName(colors));
    const ScreenPicture busy = BusyPicture();
    const std::string out = Render(nullptr, busy, Shape(colors));
    // rfind at position 0 tests that the output starts with this prefix.
    EXPECT_EQ(out.rfind("\x1b[?2026h\x1b[0m\x1b[H\x1b[2J", 0), 0u) << "starts with plain colours and a clear";
    ModelTerminal model = MakeModel(80, 25);
    Apply(model, out);
    EXPECT_FALSE(model.inUpdate) << "the update is closed";
    ExpectShows(model, busy, colors);
    EXPECT_EQ(model.column, 40);
    EXPECT_EQ(model.row, 12);
  }
}

// A bigger terminal shows the 80x25 screen in its middle, the margin black at every colour
// depth, the cursor where the picture has it; an update and a resize keep it there.
TEST(TerminalRender, BiggerTerminalCentresTheScreenOnBlack) {
  // Offsets are the margins before the picture, (columns - 80) / 2 and (rows - 25) / 2 rounded
  // down, e.g. 100x31 gives 10 and 3, and 81x25 gives none.
  const struct {
    int columns, rows, columnOffset, rowOffset;
  } sizes[] = {{100, 31, 10, 3}, {132, 43, 26, 9}, {81, 25, 0, 0}, {80, 26, 0, 0}};
  const ScreenPicture busy = BusyPicture();
  ScreenPicture changed = busy;
  SetCell(changed, 1, 1, 'Z', 0x1E);
  SetCell(changed, 80, 25, 'Y', 0x2F);
  changed.cursorColumn = 1;
  changed.cursorRow = 24;
  for (TerminalColors colors : kAllDepths) {
    for (const auto& size : sizes) {
      SCOPED_TRACE(std::string(DepthName(colors)) + ", " + std::to_string(size.columns) + "x" +
                   std::to_string(size.rows));
      ModelTerminal model = MakeModel(size.columns, size.rows);
      const TerminalShape shape = Shape(colors, size.columns, size.rows);
      Apply(model, Render(nullptr, busy, shape));
      // An update after the first paint, changing both corner cells and moving the cursor, must
      // land at the same offsets.
      Apply(model, Render(&busy, changed, shape));
      ExpectShows(model, changed, colors, 25, 80, size.columnOffset, size.rowOffset);
      EXPECT_EQ(model.column, 1 + size.columnOffset);
      EXPECT_EQ(model.row, 24 + size.rowOffset);
      // The margin's expected background is PC colour 0, black, named at this depth.
      const std::string margin = ColourName(0, true, colors);
      for (int row = 1; row <= size.rows; ++row) {
        for (int column = 1; column <= size.columns; ++column) {
          const bool inPicture = row > size.rowOffset && row <= size.rowOffset + 25 && column > size.columnOffset &&
                                 column <= size.columnOffset + 80;
          if (!inPicture) {
            // ASSERT stops at the first wrong margin cell of this size.
            ASSERT_EQ(ModelAt(model, column, row).bg, margin) << column << "," << row;
          }
        }
      }
    }
  }
}

// A named edit applied to a copy of the starting picture.
struct UpdateCase {
  const char* name;
  void (*change)(ScreenPicture&);
};

const UpdateCase kUpdates[] = {
    {"nothing", [](ScreenPicture&) {}},
    {"one cell", [](ScreenPicture& p) { SetCell(p, 10, 5, 'A', 0x1E); }},
    {"last cell of the screen", [](ScreenPicture& p) { SetCell(p, 80, 25, 0xDB, 0x4F); }},
    {"last column then the next row", [](ScreenPicture& p) {
       SetCell(p, 80, 3, 'x', 0x02);
       SetCell(p, 1, 4, 'y', 0x03);
     }},
    {"scattered cells with short and long gaps", [](ScreenPicture& p) {
       for (int column : {3, 5, 9, 14, 30, 31, 79}) SetCell(p, column, 7, 'q', 0x07);
     }},
    {"a whole row of text", [](ScreenPicture& p) {
       for (int column = 1; column <= 80; ++column) SetCell(p, column, 20, static_cast<uint8_t>('a' + column % 26), 0x70);
     }},
    {"blanks in other foregrounds", [](ScreenPicture& p) {
       // Blank cells whose foregrounds differ; LooksRight ignores their foreground, so only the
       // blue background must show.
       for (int column = 1; column <= 80; ++column) SetCell(p, column, 9, ' ', static_cast<uint8_t>(0x10 | (column % 16)));
     }},
    {"blink on and off", [](ScreenPicture& p) {
       SetCell(p, 1, 1, 'B', 0x8E);
       SetCell(p, 2, 1, 'b', 0x0E);
       SetCell(p, 3, 1, 'B', 0x8E);
     }},
    {"cursor moves", [](ScreenPicture& p) {
       p.cursorColumn = 7;
       p.cursorRow = 22;
     }},
    {"cursor hidden", [](ScreenPicture& p) { p.cursorVisible = false; }},
    {"cursor off the screen is kept on it", [](ScreenPicture& p) {
       p.cursorColumn = 81;
       p.cursorRow = 26;
     }},
};

// After any update, the terminal shows exactly the new picture, whatever it showed before.
TEST(TerminalRender, UpdateBringsTheTerminalUpToDate) {
  // Every depth, both starting pictures and every update case: the result must match the new
  // picture whatever came before.
  for (TerminalColors colors : kAllDepths) {
    SCOPED_TRACE(DepthName(colors));
    for (const ScreenPicture& start : {BlankPicture(), BusyPicture()}) {
      for (const UpdateCase& update : kUpdates) {
        SCOPED_TRACE(update.name);
        ModelTerminal model = MakeModel(80, 25);
        Apply(model, Render(nullptr, start, Shape(colors)));
        ScreenPicture next = start;
        update.change(next);
        Apply(model, Render(&start, next, Shape(colors)));
        ExpectShows(model, next, colors);
        EXPECT_FALSE(model.inUpdate);
        int column = 0;
        int row = 0;
        // VisibleCursor writes into column and row where the renderer should leave the cursor for
        // this shape.
        VisibleCursor(Shape(colors), next.cursorColumn, next.cursorRow, column, row);
        EXPECT_EQ(model.column, column);
        EXPECT_EQ(model.row, row);
      }
    }
  }
}

// Exact bytes for small updates, so any extra byte sent shows up.
TEST(TerminalRender, SendsOnlyWhatChanged) {
  const ScreenPicture blank = BlankPicture();
  EXPECT_EQ(Render(&blank, blank, Shape(TerminalColors::Ansi16)), "") << "no change, no bytes";

  ScreenPicture oneCell = blank;
  SetCell(oneCell, 10, 5, 'A', 0x14);  // red on blue
  // Attribute 0x14 is PC red (4) on PC blue (1), hence 31;44; the SGR of the flush's first cell
  // starts with 0, and ESC [ H returns the cursor to the picture's position.
  EXPECT_EQ(Render(&blank, oneCell, Shape(TerminalColors::Ansi16)),
            "\x1b[?2026h\x1b[5;10H\x1b[0;31;44mA\x1b[H\x1b[?2026l");

  ScreenPicture hidden = blank;
  hidden.cursorVisible = false;
  // Only the cursor's visibility changed, so the update holds nothing but ESC [ ? 25 l.
  EXPECT_EQ(Render(&blank, hidden, Shape(TerminalColors::Ansi16)), "\x1b[?2026h\x1b[?25l\x1b[?2026l");
}

// Page one has a blank 71x20 box on the busy background; page two writes a line of text on every
// other row of it, so the update should be a small part of a full paint.
TEST(TerminalRender, PageTurnSendsFarLessThanAFullPaint) {
  ScreenPicture pageOne = BusyPicture();
  for (int row = 3; row <= 22; ++row)
    for (int column = 5; column <= 75; ++column) SetCell(pageOne, column, row, ' ', 0x17);
  ScreenPicture pageTwo = pageOne;
  const std::string line = "The quick brown fox jumps over the lazy dog again and again.";
  for (int row = 3; row <= 22; row += 2)
    for (size_t i = 0; i < line.size(); ++i)
      SetCell(pageTwo, 5 + static_cast<int>(i), row, static_cast<uint8_t>(line[(i + row) % line.size()]), 0x1F);
  for (TerminalColors colors : kAllDepths) {
    const size_t full = Render(nullptr, pageTwo, Shape(colors)).size();
    const size_t turn = Render(&pageOne, pageTwo, Shape(colors)).size();
    // The update must be less than a quarter of the full paint's size at each depth.
    EXPECT_LT(turn * 4, full) << "page turn " << turn << " bytes, full paint " << full;
  }
}

// One attribute with the exact SGR parameters expected at each of the three depths.
struct ColourCase {
  uint8_t attribute;
  const char* ansi16;
  const char* palette256;
  const char* trueColor;
};

// The PC's colour order (blue 1, red 4, brown 6) against ANSI's (red 1, yellow 3, blue 4).
const ColourCase kColours[] = {
    {0x07, "0;37;40", "0;38;5;248;48;5;16", "0;38;2;170;170;170;48;2;0;0;0"},
    {0x01, "0;34;40", "0;38;5;19;48;5;16", "0;38;2;0;0;170;48;2;0;0;0"},
    {0x04, "0;31;40", "0;38;5;124;48;5;16", "0;38;2;170;0;0;48;2;0;0;0"},
    {0x06, "0;33;40", "0;38;5;130;48;5;16", "0;38;2;170;85;0;48;2;0;0;0"},
    {0x03, "0;36;40", "0;38;5;37;48;5;16", "0;38;2;0;170;170;48;2;0;0;0"},
    {0x08, "0;90;40", "0;38;5;240;48;5;16", "0;38;2;85;85;85;48;2;0;0;0"},
    {0x09, "0;94;40", "0;38;5;63;48;5;16", "0;38;2;85;85;255;48;2;0;0;0"},
    {0x0E, "0;93;40", "0;38;5;227;48;5;16", "0;38;2;255;255;85;48;2;0;0;0"},
    {0x1F, "0;97;44", "0;38;5;231;48;5;19", "0;38;2;255;255;255;48;2;0;0;170"},
    {0x40, "0;30;41", "0;38;5;16;48;5;124", "0;38;2;0;0;0;48;2;170;0;0"},
    {0x60, "0;30;43", "0;38;5;16;48;5;130", "0;38;2;0;0;0;48;2;170;85;0"},
    {0x8C, "0;91;40;5", "0;38;5;203;48;5;16;5", "0;38;2;255;85;85;48;2;0;0;0;5"},
    {0xF0, "0;30;47;5", "0;38;5;16;48;5;248;5", "0;38;2;0;0;0;48;2;170;170;170;5"},
};

// The cell sits at column 2 of row 1, so the only move needed from the home position is a single
// ESC [ C.
TEST(TerminalRender, ColoursAtEachDepth) {
  const ScreenPicture blank = BlankPicture();
  for (const ColourCase& c : kColours) {
    SCOPED_TRACE(c.attribute);
    ScreenPicture next = blank;
    SetCell(next, 2, 1, 'x', c.attribute);
    const std::pair<TerminalColors, const char*> depths[] = {
        {TerminalColors::Ansi16, c.ansi16}, {TerminalColors::Palette256, c.palette256}, {TerminalColors::TrueColor, c.trueColor}};
    for (const auto& [colors, sgr] : depths)
      EXPECT_EQ(Render(&blank, next, Shape(colors)),
                std::string("\x1b[?2026h\x1b[C\x1b[") + sgr + "mx\x1b[H\x1b[?2026l") << DepthName(colors);
  }
}

// Within one flush a colour change sends only what differs from the cell before.
TEST(TerminalRender, AttributeChangesSendOnlyTheDifference) {
  // Each cell differs from the one before in one thing, so after the first full SGR each change is
  // one code: 93 for yellow, 42 for a green background, 5 and 25 for blink.
  const ScreenPicture blank = BlankPicture();
  ScreenPicture next = blank;
  SetCell(next, 1, 1, 'a', 0x17);
  SetCell(next, 2, 1, 'b', 0x1E);  // foreground only
  SetCell(next, 3, 1, 'c', 0x2E);  // background only
  SetCell(next, 4, 1, 'd', 0xAE);  // blink only
  SetCell(next, 5, 1, 'e', 0x2E);  // blink off
  EXPECT_EQ(Render(&blank, next, Shape(TerminalColors::Ansi16)),
            "\x1b[?2026h\x1b[0;37;44ma\x1b[93mb\x1b[42mc\x1b[5md\x1b[25me\x1b[H\x1b[?2026l");
}

// A 60x20 terminal shows the picture's top-left 60 columns of 19 rows and uses its last row for
// the note; the cursor at 40, 12 fits as it is.
TEST(TerminalRender, SmallTerminalShowsWhatFitsAndANote) {
  const ScreenPicture busy = BusyPicture();
  ModelTerminal model = MakeModel(60, 20);
  Apply(model, Render(nullptr, busy, Shape(TerminalColors::Ansi16, 60, 20)));
  ExpectShows(model, busy, TerminalColors::Ansi16, 19, 60);
  std::string note;
  for (int column = 1; column <= 60; ++column) note.push_back(static_cast<char>(ModelAt(model, column, 20).glyph));
  EXPECT_EQ(note.rfind("Needs an 80x25 terminal; this one is 60x20.", 0), 0u) << note;
  EXPECT_EQ(model.row, 12);
  EXPECT_EQ(model.column, 40);

  ScreenPicture corner = busy;
  corner.cursorColumn = 80;
  corner.cursorRow = 25;
  // On 20x5 the cursor at 80, 25 is pulled to 20, 4, the last cell shown above the note row.
  ModelTerminal tiny = MakeModel(20, 5);
  Apply(tiny, Render(nullptr, corner, Shape(TerminalColors::Ansi16, 20, 5)));
  ExpectShows(tiny, corner, TerminalColors::Ansi16, 4, 20);
  EXPECT_EQ(tiny.column, 20) << "cursor kept inside what is shown";
  EXPECT_EQ(tiny.row, 4);
}

// The line-drawing set as xterm's terminfo entry gives it.
LineDrawing XtermLines() {
  // Its enter and exit strings are ESC ( 0 and ESC ( B, the two the model understands.
  return LineDrawing{"``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~", "", "\x1b(0", "\x1b(B"};
}

// A codeset name passed to CharsetFor, how the model terminal decodes bytes, and whether a
// line-drawing set is offered.
struct CharsetCase {
  const char* codeset;
  ModelTerminal::Bytes bytes;
  bool terminalDrawsLines;  // the terminal offers a line-drawing set
};

const CharsetCase kCharsets[] = {
    {"UTF-8", ModelTerminal::Bytes::Utf8, true},
    {"ISO-8859-1", ModelTerminal::Bytes::Latin1, true},
    {"ANSI_X3.4-1968", ModelTerminal::Bytes::Ascii, true},
    {"ANSI_X3.4-1968", ModelTerminal::Bytes::Ascii, false},
    // Its characters beyond ASCII take two bytes: none of them can stand for a glyph.
    {"EUC-JP", ModelTerminal::Bytes::Ascii, true},
    // A locale's name may carry a conversion's suffix: the set is the one before it, and the
    // '?' that transliteration makes of a missing glyph never stands for it.
    {"ISO-8859-1//TRANSLIT", ModelTerminal::Bytes::Latin1, true},
    {"ANSI_X3.4-1968//TRANSLIT", ModelTerminal::Bytes::Ascii, true},
    {"ISO-8859-1//TRANSLIT//IGNORE", ModelTerminal::Bytes::Latin1, false},
};

// True for the eleven single-line box characters LineDrawn produces; the checkerboard is not among
// them.
bool IsSingleLine(uint32_t glyph) {
  for (uint32_t line : {0x2502, 0x2500, 0x250C, 0x2510, 0x2514, 0x2518, 0x251C, 0x2524, 0x252C, 0x2534, 0x253C})
    if (glyph == line) return true;
  return false;
}

// What a cell with PC character `code` may show on a terminal of `charset`.
void ExpectGlyph(const CharsetCase& charset, uint8_t code, uint32_t shown) {
  const uint32_t point = GlyphCodePoint(code);
  const bool lineOrCorner = code >= 0xB3 && code <= 0xDA;
  const bool shade = code >= 0xB0 && code <= 0xB2;
  if (code == 0xDB && charset.bytes != ModelTerminal::Bytes::Utf8) {
    EXPECT_EQ(shown, uint32_t{' '}) << "the full block is a blank in reverse video";
  } else if (shade && charset.terminalDrawsLines && charset.bytes != ModelTerminal::Bytes::Utf8) {
    EXPECT_EQ(shown, 0x2592u) << "the line-drawing set's checkerboard";
  } else if (charset.bytes == ModelTerminal::Bytes::Utf8 || point < 0x7F ||
      (charset.bytes == ModelTerminal::Bytes::Latin1 && point >= 0xA0 && point <= 0xFF)) {
    EXPECT_EQ(shown, point) << "the character set's own glyph";
  } else if (lineOrCorner && charset.terminalDrawsLines) {
    EXPECT_TRUE(IsSingleLine(shown)) << "drawn with the line-drawing set: U+" << std::hex << shown;
  } else {
    EXPECT_TRUE(shown >= 0x20 && shown < 0x7F) << "an ASCII stand-in: U+" << std::hex << shown;
    if (shown == '?') {
      EXPECT_EQ(AsciiStandIn(code), '?') << "a conversion's '?', not a stand-in";
    }
  }
}

// Every one of the 256 codes, at every colour, shows in its own column, with no byte a
// terminal of that character set would take as a control, and leaves the line-drawing set.
TEST(TerminalRender, EveryGlyphInEveryCharacterSet) {
  // Each charset is tried both as a first paint and as an update from a blank screen already
  // shown.
  for (const CharsetCase& charset : kCharsets) {
    SCOPED_TRACE(std::string(charset.codeset) + (charset.terminalDrawsLines ? " with" : " without") +
                 " a line-drawing set");
    TerminalShape shape = Shape(TerminalColors::Ansi16);
    shape.charset = CharsetFor(charset.codeset, charset.terminalDrawsLines ? XtermLines() : LineDrawing{});
    const ScreenPicture busy = BusyPicture();
    const ScreenPicture blank = BlankPicture();
    for (const ScreenPicture* shown : {static_cast<const ScreenPicture*>(nullptr), &blank}) {
      ModelTerminal model = MakeModel(80, 25);
      model.bytes = charset.bytes;
      if (shown != nullptr) Apply(model, Render(nullptr, *shown, shape));
      Apply(model, Render(shown, busy, shape));
      EXPECT_FALSE(model.lineDrawing) << "the flush ends in the plain set";
      EXPECT_EQ(model.column, 40);
      EXPECT_EQ(model.row, 12);
      // Stops at the first failure; the cell's PC code is its index modulo 256, as BusyPicture
      // laid them out.
      for (int cell = 0; cell < 80 * 25 && !testing::Test::HasFailure(); ++cell) {
        SCOPED_TRACE(testing::Message() << "code " << std::hex << cell % 256);
        ExpectGlyph(charset, static_cast<uint8_t>(cell), model.cells[static_cast<size_t>(cell)].glyph);
      }
    }
  }
}

// A PC line code and the single line it must be drawn as.
struct LineCase {
  uint8_t code;
  uint32_t single;
};

// Double and mixed lines drawn single, each with its own arms.
const LineCase kLines[] = {
    {0xB3, 0x2502}, {0xBA, 0x2502}, {0xC4, 0x2500}, {0xCD, 0x2500}, {0xDA, 0x250C}, {0xC9, 0x250C},
    {0xD6, 0x250C}, {0xBB, 0x2510}, {0xB8, 0x2510}, {0xC8, 0x2514}, {0xD4, 0x2514}, {0xBC, 0x2518},
    {0xBD, 0x2518}, {0xCC, 0x251C}, {0xC6, 0x251C}, {0xB5, 0x2524}, {0xB6, 0x2524}, {0xD1, 0x252C},
    {0xCB, 0x252C}, {0xCF, 0x2534}, {0xD0, 0x2534}, {0xCE, 0x253C}, {0xD7, 0x253C}, {0xD8, 0x253C},
};

// Each line is followed by 'a', which reads as the checkerboard if the renderer left the
// line-drawing set on.
TEST(TerminalRender, LinesKeepTheirShapeInTheLineDrawingSet) {
  TerminalShape shape = Shape(TerminalColors::Ansi16);
  shape.charset = CharsetFor("ANSI_X3.4-1968", XtermLines());
  for (const LineCase& line : kLines) {
    SCOPED_TRACE(testing::Message() << "code " << std::hex << int{line.code});
    ScreenPicture next = BlankPicture();
    SetCell(next, 1, 1, line.code, 0x07);
    SetCell(next, 2, 1, 'a', 0x07);
    ModelTerminal model = MakeModel(80, 25);
    model.bytes = ModelTerminal::Bytes::Ascii;
    Apply(model, Render(nullptr, next, shape));
    EXPECT_EQ(ModelAt(model, 1, 1).glyph, line.single);
    EXPECT_EQ(ModelAt(model, 2, 1).glyph, uint32_t{'a'}) << "back in the plain set";
  }
}

// A set whose box drawing lies at 80h-BFh: those bytes would reach an 8-bit terminal as C1
// controls, so lines take another way there.
TEST(TerminalRender, NoC1BytesFromAnEightBitSet) {
  // KOI8-R with no line-drawing set: every code must become one byte that is printable ASCII or at
  // least 0xA0, never a C1 control.
  const TerminalCharset charset = CharsetFor("KOI8-R", LineDrawing{});
  for (int code = 0; code < 256; ++code) {
    const TerminalGlyph& glyph = charset.glyphs[code];
    ASSERT_EQ(glyph.count, 1) << code;
    const auto byte = static_cast<uint8_t>(glyph.bytes[0]);
    EXPECT_TRUE((byte >= 0x20 && byte < 0x7F) || byte >= 0xA0) << "code " << code << " as " << int{byte};
  }
  EXPECT_EQ(static_cast<uint8_t>(charset.glyphs[0xCD].bytes[0]), 0xA0) << "KOI8-R's own double horizontal";
}

// Without the PC's glyphs, the blocks of big letters stay blocks: the full block a blank in
// reverse video (so in the cell's foreground colour), the shades the line-drawing set's
// checkerboard where the terminal has one; the half blocks, which it has not, stand-ins.
TEST(TerminalRender, BlocksWithoutGlyphs) {
  const struct {
    const char* name;
    const char* codeset;
    ModelTerminal::Bytes bytes;
    bool terminalDrawsLines;
    uint32_t shade;
  } sets[] = {
      {"ASCII, line-drawing set", "ANSI_X3.4-1968", ModelTerminal::Bytes::Ascii, true, 0x2592},
      {"ASCII, none", "ANSI_X3.4-1968", ModelTerminal::Bytes::Ascii, false, '.'},
      {"ISO-8859-1, line-drawing set", "ISO-8859-1", ModelTerminal::Bytes::Latin1, true, 0x2592},
  };
  for (const auto& set : sets) {
    SCOPED_TRACE(set.name);
    TerminalShape shape = Shape(TerminalColors::Ansi16);
    shape.charset = CharsetFor(set.codeset, set.terminalDrawsLines ? XtermLines() : LineDrawing{});
    ScreenPicture next = BlankPicture();
    SetCell(next, 1, 1, 0xDB, 0x1E);  // yellow on blue
    SetCell(next, 2, 1, 0xDB, 0x1E);
    SetCell(next, 3, 1, 0xB0, 0x1E);
    SetCell(next, 4, 1, 0xDC, 0x1E);
    SetCell(next, 5, 1, 'x', 0x1E);
    ModelTerminal model = MakeModel(80, 25);
    model.bytes = set.bytes;
    Apply(model, Render(nullptr, next, shape));
    // The full block is a space with the colours swapped, so its cell's background is the
    // foreground yellow.
    const ModelCell block{' ', "ansi44", "ansi93", false};
    EXPECT_EQ(ModelAt(model, 1, 1), block);
    EXPECT_EQ(ModelAt(model, 2, 1), block);
    EXPECT_EQ(ModelAt(model, 3, 1), (ModelCell{set.shade, "ansi93", "ansi44", false}));
    EXPECT_EQ(ModelAt(model, 4, 1), (ModelCell{'#', "ansi93", "ansi44", false}));
    EXPECT_EQ(ModelAt(model, 5, 1), (ModelCell{'x', "ansi93", "ansi44", false})) << "reverse video ends with the block";
  }
}

struct StandInCase {
  uint8_t code;
  char standIn;
};

const StandInCase kStandIns[] = {
    {0x00, ' '}, {0xFF, ' '}, {0x18, '^'}, {0x1A, '>'}, {0x82, 'e'}, {0x9A, 'U'}, {0x9C, 'L'},
    {0xB0, '.'}, {0xB3, '|'}, {0xBA, '|'}, {0xC4, '-'}, {0xCD, '='}, {0xC9, '+'}, {0xDB, '#'},
    {0xE1, 'B'}, {0xF8, 'o'},
};

// All 256 codes must give a printable ASCII character, and printable ASCII codes must give
// themselves.
TEST(AsciiStandIns, OnePrintableCharacterForEachCode) {
  for (int code = 0; code < 256; ++code) {
    const char standIn = AsciiStandIn(static_cast<uint8_t>(code));
    EXPECT_TRUE(standIn >= 0x20 && standIn < 0x7F) << code;
    if (code >= 0x20 && code < 0x7F) {
      EXPECT_EQ(standIn, code) << "ASCII stands for itself";
    }
  }
  for (const StandInCase& c : kStandIns) EXPECT_EQ(AsciiStandIn(c.code), c.standIn) << int{c.code};
}

}  // namespace
