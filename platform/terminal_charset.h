// How each PC character reaches a terminal in the user's character set: its bytes, and
// whether they are meant for the terminal's line-drawing set. Every glyph fills one column.
#pragma once
#include <cstdint>
#include <string>

struct TerminalGlyph {
  char bytes[3] = {};
  uint8_t count = 0;
  bool lineDrawing = false;  // sent between the switches into and out of the line-drawing set
  bool reverse = false;      // sent in reverse video: a blank so is a block in the foreground colour
};

// The terminal's line-drawing set as its terminfo entry gives it: VT100 letter / own byte
// pairs ("acsc"), the set-up it needs once, the switches into it and back.
struct LineDrawing {
  std::string pairs;
  std::string enable;
  std::string enter;
  std::string leave;
};

struct TerminalCharset {
  TerminalGlyph glyphs[256];
  std::string enableLineDrawing;  // sent with every whole repaint
  std::string enterLineDrawing;
  std::string leaveLineDrawing;
};

// Every glyph as UTF-8.
TerminalCharset Utf8Charset();

// For the character set `codeset` (as nl_langinfo(CODESET) names it, any "//" suffix such as
// //TRANSLIT dropped): UTF-8 as UTF-8; in any other, a glyph the set has as its own single
// printable byte; the full block as a blank in reverse video; lines, corners and shades
// through the line-drawing set where `lines` offers them (double lines drawn single, the
// shades as its checkerboard); else an ASCII stand-in.
// No byte 80h-9Fh is used: an 8-bit terminal takes those as controls.
TerminalCharset CharsetFor(const char* codeset, const LineDrawing& lines);
