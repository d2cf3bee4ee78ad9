#include "platform/terminal_render.h"

#include <algorithm>

#include "platform/pc_colours.h"
#include "platform/pc_glyphs.h"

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

// Rewriting a few unchanged one-byte cells is cheaper than a cursor-forward sequence.
constexpr int kLongestGapToRewrite = 4;

// The terminal as the painter drives it: where its cursor is and which attribute is selected.
struct Painter {
  std::string& out;
  TerminalColors colors;
  int terminalColumns;
  int row = 0;
  int column = 0;
  bool cursorKnown = false;
  int attribute = -1;  // -1: unknown, the next cell selects all of its colours
};

void AppendNumber(int value, std::string& out) { out += std::to_string(value); }

void AppendForeground(TerminalColors colors, int color, std::string& out) {
  if (colors == TerminalColors::TrueColor) {
    const Rgb& rgb = kVgaPalette[color];
    out += "38;2;" + std::to_string(rgb.red) + ';' + std::to_string(rgb.green) + ';' + std::to_string(rgb.blue);
    return;
  }
  AppendNumber((color & 8 ? 90 : 30) + kAnsiForPc[color & 7], out);
}

void AppendBackground(TerminalColors colors, int color, std::string& out) {
  if (colors == TerminalColors::TrueColor) {
    const Rgb& rgb = kVgaPalette[color];
    out += "48;2;" + std::to_string(rgb.red) + ';' + std::to_string(rgb.green) + ';' + std::to_string(rgb.blue);
    return;
  }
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
    out += "\x1b[";
    if (row != 1 || column != 1) AppendNumber(row, out);
    if (column != 1) {
      out += ';';
      AppendNumber(column, out);
    }
    out += 'H';
  }
  painter.row = row;
  painter.column = column;
  painter.cursorKnown = true;
}

void PaintCell(Painter& painter, int row, int column, uint8_t ch, uint8_t attribute) {
  MoveTo(painter, row, column);
  if (!AttributeFits(painter, ch, attribute)) SelectAttribute(painter, attribute);
  AppendGlyphUtf8(ch, painter.out);
  // Past the terminal's last column the cursor waits to wrap: its place is no longer known.
  if (++painter.column > painter.terminalColumns) painter.cursorKnown = false;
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
    if (GlyphCodePoint(cell[0]) >= 0x80 || !AttributeFits(painter, cell[0], cell[1])) return false;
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

void PaintSizeNote(Painter& painter, const TerminalShape& shape) {
  const int row = VisibleRows(shape) + 1;
  if (row > shape.rows || shape.columns < 1) return;
  std::string note = "Needs an 80x25 terminal; this one is " + std::to_string(shape.columns) + "x" +
                     std::to_string(shape.rows) + ".";
  if (static_cast<int>(note.size()) > shape.columns) note.resize(static_cast<size_t>(shape.columns));
  MoveTo(painter, row, 1);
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
  Painter painter{out, shape.colors, shape.columns};
  if (shown == nullptr) {
    // Plain colours first, so the clear leaves the terminal's own background beyond 80x25.
    out += "\x1b[0m\x1b[H\x1b[2J";
    painter.row = 1;
    painter.column = 1;
    painter.cursorKnown = true;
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

  int cursorColumn = 1;
  int cursorRow = 1;
  VisibleCursor(shape, next.cursorColumn, next.cursorRow, cursorColumn, cursorRow);
  MoveTo(painter, cursorRow, cursorColumn);
  if (shown == nullptr || shown->cursorVisible != next.cursorVisible)
    out += next.cursorVisible ? "\x1b[?25h" : "\x1b[?25l";
}
