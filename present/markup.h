// The caret markup: page index, hexadecimal arguments, and the one reader of codes and runs
// that the screen, the printer and shlkit's checker all walk a text with.
#pragma once
#include <cstdint>

#include "present/text_document.h"

// Folds CR LF to blank LF in place and records the page starts; a stop past 39 pages.
void IndexPages(TextDocument& document);

// The value of the n hexadecimal characters at `position` (a non-digit counts 0 in its place).
// Never reads past a NUL: characters from the terminator on count as non-digits.
uint16_t ParseHex(const uint8_t* position, uint8_t n);

// Moves `position` past up to n characters, stopping on the terminator.
const uint8_t* SkipArgument(const uint8_t* position, int n);

// Columns and rows saturate instead of wrapping, so no text comes back onto the screen or
// the paper from far off it.
int16_t Saturate16(int value);

// What stands at a position: the terminator, a code (a caret) or a run of text.
bool AtTextEnd(const uint8_t* position);
bool AtCode(const uint8_t* position);

// What a code does. The letters that name each code are known to the reader alone.
enum class MarkupCode : uint8_t {
  Centre,            // ^CE
  TextColour,        // ^FG, one digit
  BackgroundColour,  // ^BG, one digit
  Tab,               // ^TB, one digit: columns to move right
  Column,            // ^GX, three digits
  Row,               // ^GY, three digits
  PageEnd,           // ^EP
  TextEnd,           // ^XX
  Unrecognised,      // a caret and two other characters: nothing happens
  CutOff,            // the terminator comes before the second letter
};

// The code whose two letters are `first` and `second`, compared exactly.
MarkupCode CodeNamed(uint8_t first, uint8_t second);
// The hexadecimal digits the code's argument takes (0, 1 or 3).
int ArgumentDigits(MarkupCode code);

// A code as read at its caret.
struct CodeRead {
  MarkupCode code = MarkupCode::CutOff;
  const uint8_t* argument = nullptr;  // right after the letters: the digits, or what ^CE centres
  const uint8_t* next = nullptr;      // past the letters and the digits, never past the terminator
  uint16_t value = 0;                 // the digits' value; 0 for a code without an argument
};
CodeRead ReadCode(const uint8_t* caret);

// A code starts a line when the byte before its caret is LF. The text's first byte never
// does, and no byte before `blockStart` is looked at.
bool CodeStartsLine(const uint8_t* caret, const uint8_t* textStart, const uint8_t* blockStart);
// After a code that starts a line, a file line end (blank, LF) right behind it goes too: a
// file line made only of codes leaves no line.
const uint8_t* PastCodeLineEnd(const uint8_t* position, bool lineStart);

// A run of text as the renderers find it, starting at `position` placed at `column`.
struct Run {
  const uint8_t* stop = nullptr;  // the run is [position, stop)
  int16_t scanColumn = 0;         // the column after the run
  bool stoppedAtLineEnd = false;  // the forward scan stopped at LF
  bool reachedEdge = false;       // the run reached the window's right edge
};
Run FindRun(const uint8_t* position, int16_t column, int16_t right);

// An empty run at an LF (an empty line of a built-in text) writes nothing, not even its blank.
bool RunWritesNothing(const uint8_t* start, const uint8_t* stop);
// Where reading goes on after a run that ends at `stop`: past one blank or LF there.
const uint8_t* PastRun(const uint8_t* stop);
// A run that stops at a code leaves the line open; any other run ends its line.
bool RunEndsLine(const uint8_t* stop);

// The characters that ^CE centres: from `position` to the next LF or the terminator,
// codes and the arguments of ^FG, ^BG, ^GX and ^GY not counted.
int16_t CentreCount(const uint8_t* position);
// The column ^CE sets, with its argument position: half of what the window leaves beside
// the centred characters, truncated toward zero.
int16_t CentredColumn(int16_t left, int16_t right, const uint8_t* argument);
