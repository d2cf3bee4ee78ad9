// Turns pictures of the 80x25 text screen into the VT bytes that bring a terminal up to date.
// Pure: no terminal needed, so what is sent can be checked byte for byte.
#pragma once
#include <cstdint>
#include <string>

#include "platform/screen_picture.h"
#include "platform/terminal_charset.h"

// Ansi16: SGR 30-37/90-97 and 40-47. Palette256: for each VGA colour the nearest xterm palette
// entry among 16-255. TrueColor: the VGA colours exactly.
enum class TerminalColors { Ansi16, Palette256, TrueColor };

struct TerminalShape {
  int columns = kScreenColumns;
  int rows = kScreenRows;
  TerminalColors colors = TerminalColors::Ansi16;
  TerminalCharset charset = Utf8Charset();
};

// Appends to `out` the bytes that turn a terminal showing `shown` into one showing `next`:
// only the cells that differ, the cursor's place and shape. `shown` null: what the terminal
// shows is unknown, so it is cleared whole and every cell is painted. The bytes are framed as
// one synchronized update (DEC mode 2026); no change, no bytes. A terminal smaller
// than 80x25 gets what fits and, on its last line, a note of the size needed; a larger one
// gets the screen in its middle, on black.
void RenderPicture(const ScreenPicture* shown, const ScreenPicture& next, const TerminalShape& shape,
                   std::string& out);

// The cursor place RenderPicture leaves the terminal's cursor at for a console cursor that
// may stand off the screen or outside a small terminal.
void VisibleCursor(const TerminalShape& shape, int column, int row, int& visibleColumn, int& visibleRow);
