#include "platform/terminal_render.h"

#include <algorithm>

#include "platform/pc_colours.h"

namespace {

struct Rgb {
  int red, green, blue;
};
constexpr Rgb kVgaPalette[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

// The xterm 256-colour palette above the 16 system colours: a 6x6x6 cube, then 24 greys.
constexpr int kCubeLevels[6] = {0, 95, 135, 175, 215, 255};
constexpr Rgb PaletteEntry(int entry) {
  if (entry >= 232) {
    const int grey = 8 + 10 * (entry - 232);
    return {grey, grey, grey};
  }
  const int cube = entry - 16;
  return {kCubeLevels[cube / 36], kCubeLevels[cube / 6 % 6], kCubeLevels[cube % 6]};
}

// Entries 0-15 are left out: terminals set those to colours of their own choosing.
constexpr int NearestPaletteEntry(const Rgb& rgb) {
  int best = 16;
  int bestDistance = -1;
  for (int entry = 16; entry <= 255; ++entry) {
    const Rgb candidate = PaletteEntry(entry);
    const int red = candidate.red - rgb.red;
    const int green = candidate.green - rgb.green;
    const int blue = candidate.blue - rgb.blue;
    const int distance = red * red + green * green + blue * blue;
    if (bestDistance < 0 || distance < bestDistance) {
      best = entry;
      bestDistance = distance;
    }
  }
  return best;
}

struct PaletteForVga {
  int entries[16];
  constexpr PaletteForVga() : entries{} {
    for (int color = 0; color < 16; ++color) entries[color] = NearestPaletteEntry(kVgaPalette[color]);
  }
};
constexpr PaletteForVga kPaletteForVga;
static_assert(kPaletteForVga.entries[6] == 130, "brown");

constexpr int kBlack = 0;  // the PC's colour 0

// Terminals that understand it hold the picture back until the whole flush has arrived.
constexpr char kBeginUpdate[] = "\x1b[?2026h";
constexpr char kEndUpdate[] = "\x1b[?2026l";

// Rewriting a few unchanged one-byte cells is cheaper than a cursor-forward sequence.
constexpr int kLongestGapToRewrite = 4;

// The terminal as the painter drives it: where its cursor is and which attribute is selected.
struct Painter {
  std::string& out;
  TerminalColors colors;
  const TerminalCharset& charset;
  int terminalColumns;
  // The picture's place in a larger terminal: its cell (1, 1) is the terminal's (1 + these).
  int rowOffset = 0;
  int columnOffset = 0;
  int row = 0;  // the cursor, in the picture's rows and columns
  int column = 0;
  bool cursorKnown = false;
  int attribute = -1;  // -1: unknown, the next cell selects all of its colours
  bool inLineDrawing = false;
};

void AppendNumber(int value, std::string& out) { out += std::to_string(value); }

// `layer` is 38 (foreground) or 48 (background) for the extended colour forms.
void AppendExtendedColor(TerminalColors colors, int layer, int color, std::string& out) {
  AppendNumber(layer, out);
  if (colors == TerminalColors::Palette256) {
    out += ";5;";
    AppendNumber(kPaletteForVga.entries[color], out);
    return;
  }
  const Rgb& rgb = kVgaPalette[color];
  out += ";2;" + std::to_string(rgb.red) + ';' + std::to_string(rgb.green) + ';' + std::to_string(rgb.blue);
}

void AppendForeground(TerminalColors colors, int color, std::string& out) {
  if (colors != TerminalColors::Ansi16) return AppendExtendedColor(colors, 38, color, out);
  AppendNumber((color & 8 ? 90 : 30) + kAnsiForPc[color & 7], out);
}

void AppendBackground(TerminalColors colors, int color, std::string& out) {
  if (colors != TerminalColors::Ansi16) return AppendExtendedColor(colors, 48, color, out);
  AppendNumber(40 + kAnsiForPc[color], out);
}

bool LooksBlank(uint8_t ch) { return ch == 0 || ch == ' ' || ch == 0xFF; }

// A blank cell shows only its background, so any selected attribute with that background will do.
bool AttributeFits(const Painter& painter, uint8_t ch, uint8_t attribute) {
  if (painter.attribute == attribute) return true;
  return painter.attribute >= 0 && LooksBlank(ch) && (painter.attribute & 0x70) == (attribute & 0x70);
}

// Attribute: low nibble foreground, bits 4-6 background, bit 7 blink.
void SelectAttribute(Painter& painter, uint8_t attribute) {
  const int foreground = attribute & 0x0F;
  const int background = (attribute >> 4) & 0x07;
  const bool blink = (attribute & 0x80) != 0;
  std::string& out = painter.out;
  out += "\x1b[";
  if (painter.attribute < 0) {
    out += "0;";
    AppendForeground(painter.colors, foreground, out);
    out += ';';
    AppendBackground(painter.colors, background, out);
    if (blink) out += ";5";
  } else {
    const char* separator = "";
    if ((painter.attribute & 0x0F) != foreground) {
      AppendForeground(painter.colors, foreground, out);
      separator = ";";
    }
    if (((painter.attribute >> 4) & 0x07) != background) {
      out += separator;
      AppendBackground(painter.colors, background, out);
      separator = ";";
    }
    if (((painter.attribute & 0x80) != 0) != blink) {
      out += separator;
      out += blink ? "5" : "25";
    }
  }
  out += 'm';
  painter.attribute = attribute;
}

void MoveTo(Painter& painter, int row, int column) {
  if (painter.cursorKnown && painter.row == row && painter.column == column) return;
  std::string& out = painter.out;
  if (painter.cursorKnown && painter.row == row && column > painter.column) {
    out += "\x1b[";
    if (column - painter.column > 1) AppendNumber(column - painter.column, out);
    out += 'C';
  } else {
    const int terminalRow = row + painter.rowOffset;
    const int terminalColumn = column + painter.columnOffset;
    out += "\x1b[";
    if (terminalRow != 1 || terminalColumn != 1) AppendNumber(terminalRow, out);
    if (terminalColumn != 1) {
      out += ';';
      AppendNumber(terminalColumn, out);
    }
    out += 'H';
  }
  painter.row = row;
  painter.column = column;
  painter.cursorKnown = true;
}

void UseLineDrawing(Painter& painter, bool wanted) {
  if (painter.inLineDrawing == wanted) return;
  painter.out += wanted ? painter.charset.enterLineDrawing : painter.charset.leaveLineDrawing;
  painter.inLineDrawing = wanted;
}

void PaintCell(Painter& painter, int row, int column, uint8_t ch, uint8_t attribute) {
  MoveTo(painter, row, column);
  if (!AttributeFits(painter, ch, attribute)) SelectAttribute(painter, attribute);
  const TerminalGlyph& glyph = painter.charset.glyphs[ch];
  UseLineDrawing(painter, glyph.lineDrawing);
  if (glyph.reverse) painter.out += "\x1b[7m";
  painter.out.append(glyph.bytes, glyph.count);
  if (glyph.reverse) painter.out += "\x1b[27m";
  // Past the terminal's last column the cursor waits to wrap: its place is no longer known.
  if (++painter.column + painter.columnOffset > painter.terminalColumns) painter.cursorKnown = false;
}

const uint8_t* CellAt(const ScreenPicture& picture, int row, int column) {
  return picture.cells + ((row - 1) * kScreenColumns + (column - 1)) * 2;
}

bool CellChanged(const ScreenPicture* shown, const ScreenPicture& next, int row, int column) {
  if (shown == nullptr) return true;
  const uint8_t* before = CellAt(*shown, row, column);
  const uint8_t* after = CellAt(next, row, column);
  return before[0] != after[0] || before[1] != after[1];
}

// True when the unchanged cells between the painter's cursor and `column` can simply be written again.
bool GapWorthRewriting(const Painter& painter, const ScreenPicture& next, int row, int column) {
  if (!painter.cursorKnown || painter.row != row || column <= painter.column) return false;
  if (column - painter.column > kLongestGapToRewrite) return false;
  for (int gap = painter.column; gap < column; ++gap) {
    const uint8_t* cell = CellAt(next, row, gap);
    const TerminalGlyph& glyph = painter.charset.glyphs[cell[0]];
    if (glyph.count != 1 || glyph.lineDrawing || glyph.reverse || !AttributeFits(painter, cell[0], cell[1]))
      return false;
  }
  return true;
}

bool FitsWhole(const TerminalShape& shape) {
  return shape.columns >= kScreenColumns && shape.rows >= kScreenRows;
}

// Rows and columns of the 80x25 screen shown; a smaller terminal keeps its last line for the note.
int VisibleRows(const TerminalShape& shape) {
  if (FitsWhole(shape)) return kScreenRows;
  return std::clamp(shape.rows - 1, 0, kScreenRows);
}
int VisibleColumns(const TerminalShape& shape) { return std::clamp(shape.columns, 0, kScreenColumns); }

// A larger terminal shows the screen in its middle, as a monitor shows the PC's picture.
int RowOffset(const TerminalShape& shape) { return std::max(0, (shape.rows - kScreenRows) / 2); }
int ColumnOffset(const TerminalShape& shape) { return std::max(0, (shape.columns - kScreenColumns) / 2); }

// The margin round a centred picture is the picture's own black, at the colours sent. It is
// written as blanks, not left to the clear: a terminal may erase in its own background.
void PaintBlackMargin(const TerminalShape& shape, std::string& out) {
  out += "\x1b[0;";
  AppendBackground(shape.colors, kBlack, out);
  out += "m\x1b[H\x1b[2J";
  const int top = RowOffset(shape);
  const int left = ColumnOffset(shape);
  const int right = shape.columns - left - kScreenColumns;
  for (int row = 1; row <= shape.rows; ++row) {
    const bool besidePicture = row > top && row <= top + kScreenRows;
    const auto blanks = [&](int column, int count) {
      if (count <= 0) return;
      out += "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
      out.append(static_cast<size_t>(count), ' ');
    };
    if (!besidePicture) {
      blanks(1, shape.columns);
    } else {
      blanks(1, left);
      blanks(left + kScreenColumns + 1, right);
    }
  }
}

void PaintSizeNote(Painter& painter, const TerminalShape& shape) {
  const int row = VisibleRows(shape) + 1;
  if (row > shape.rows || shape.columns < 1) return;
  std::string note = "Needs an 80x25 terminal; this one is " + std::to_string(shape.columns) + "x" +
                     std::to_string(shape.rows) + ".";
  if (static_cast<int>(note.size()) > shape.columns) note.resize(static_cast<size_t>(shape.columns));
  MoveTo(painter, row, 1);
  UseLineDrawing(painter, false);
  painter.out += "\x1b[0;7m" + note + "\x1b[0m";
  painter.attribute = -1;
  painter.column += static_cast<int>(note.size());
  if (painter.column > shape.columns) painter.cursorKnown = false;
}

}  // namespace

void VisibleCursor(const TerminalShape& shape, int column, int row, int& visibleColumn, int& visibleRow) {
  visibleColumn = std::clamp(column, 1, std::max(1, VisibleColumns(shape)));
  visibleRow = std::clamp(row, 1, std::max(1, VisibleRows(shape)));
}

void RenderPicture(const ScreenPicture* shown, const ScreenPicture& next, const TerminalShape& shape,
                   std::string& out) {
  const size_t start = out.size();
  out += kBeginUpdate;
  Painter painter{out, shape.colors, shape.charset, shape.columns, RowOffset(shape), ColumnOffset(shape)};
  if (shown == nullptr) {
    if (shape.columns > kScreenColumns || shape.rows > kScreenRows)
      PaintBlackMargin(shape, out);
    else
      out += "\x1b[0m\x1b[H\x1b[2J";  // the picture covers the whole terminal, or all it can
    out += shape.charset.enableLineDrawing;
    painter.row = 1;
    painter.column = 1;
    painter.cursorKnown = shape.columns <= kScreenColumns && shape.rows <= kScreenRows;  // else the margin moved it
  } else {
    VisibleCursor(shape, shown->cursorColumn, shown->cursorRow, painter.column, painter.row);
    painter.cursorKnown = true;
  }

  const int rows = VisibleRows(shape);
  const int columns = VisibleColumns(shape);
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      if (!CellChanged(shown, next, row, column)) continue;
      if (GapWorthRewriting(painter, next, row, column)) {
        for (int gap = painter.column; gap < column; ++gap) {
          const uint8_t* cell = CellAt(next, row, gap);
          PaintCell(painter, row, gap, cell[0], cell[1]);
        }
      }
      const uint8_t* cell = CellAt(next, row, column);
      PaintCell(painter, row, column, cell[0], cell[1]);
    }
  }
  if (shown == nullptr && !FitsWhole(shape)) PaintSizeNote(painter, shape);
  // Whatever is written after this flush (standard output, the give-back) is plain text.
  UseLineDrawing(painter, false);

  int cursorColumn = 1;
  int cursorRow = 1;
  VisibleCursor(shape, next.cursorColumn, next.cursorRow, cursorColumn, cursorRow);
  MoveTo(painter, cursorRow, cursorColumn);
  if (shown == nullptr || shown->cursorVisible != next.cursorVisible)
    out += next.cursorVisible ? "\x1b[?25h" : "\x1b[?25l";
  if (out.size() == start + sizeof kBeginUpdate - 1)
    out.resize(start);  // nothing changed: nothing to send
  else
    out += kEndUpdate;
}
