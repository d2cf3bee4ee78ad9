// ANSI art: PC (CP437) characters with the escape sequences of the DOS ANSI driver, the form
// in which people draw text-mode screens.
#pragma once
#include <cstddef>
#include <string>

#include <vector>

#include "tools/screen/screen_image.h"
#include "tools/screen/screen_source.h"

struct AnsiImport {
  ScreenCells screen;
  size_t droppedCharacters = 0;  // characters drawn on the canvas below row 25
  std::vector<size_t> strayEndOfFileMarks;  // offsets of 1Ah bytes with more art after them
  ScreenSource source;  // how the characters were read (its symbols are not kept)
};

// Reads ANSI art onto a blank screen of attribute 07h. Understood: CR, LF (a new line),
// cursor position (H, f), moves (A B C D), save and restore (s u), erasing (J, K), colours
// and intensity (m), and our own "ESC [ < n ~" that puts character n at the cursor without
// moving it (for the four codes that cannot stand in ANSI text: 0Ah, 0Dh, 1Ah, 1Bh). The art
// is drawn on a canvas with no bottom, as art viewers show art taller than a screen: rows,
// also those of cursor positions, are the canvas's, and its rows 1 to 25 are kept, so text
// below them is dropped and never lands on the screen. Writing past column 80 wraps. A SAUCE
// record, its comments and the end-of-file mark 1Ah before them end the art; any other 1Ah
// is skipped (and listed when art follows it). Every other byte is a PC character, or the
// art is UTF-8 (see ReadsAsUtf8) and each character is read as its PC character.
AnsiImport ScreenFromAnsi(const std::string& file, SourceCharset charset = SourceCharset::Detect);

// ANSI art that ScreenFromAnsi reads back to exactly `screen`.
std::string ScreenToAnsi(const ScreenCells& screen);

// ANSI and the PC number the eight base colours differently: red and blue trade places
// (and so do yellow/brown and cyan). The mapping is its own inverse.
int SwapAnsiPcColour(int colour);
