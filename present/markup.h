// The caret markup: page index, hexadecimal arguments and the run/centring rules that the
// screen and the printer share.
#pragma once
#include <cstdint>

#include "present/text_document.h"

// Folds CR LF to blank LF in place and records the page starts; FatalError past 39 pages.
void IndexPages(TextDocument& document);

// The value of the n hexadecimal characters at `position` (a non-digit counts 0 in its place).
// Never reads past a NUL: characters from the terminator on count as non-digits.
uint16_t ParseHex(const uint8_t* position, uint8_t n);

// Moves `position` past up to n characters, stopping on the terminator.
const uint8_t* SkipArgument(const uint8_t* position, int n);

// A run of text as the renderers find it, starting at `position` placed at `column`.
struct Run {
  const uint8_t* stop = nullptr;  // the run is [position, stop)
  int16_t scanColumn = 0;         // the column after the run
  bool stoppedAtLineEnd = false;  // the forward scan stopped at LF
  bool reachedEdge = false;       // the run reached the window's right edge
};
Run FindRun(const uint8_t* position, int16_t column, int16_t right);

// The characters that ^CE centres: from `position` to the next LF or the terminator,
// codes and the arguments of ^FG, ^BG, ^GX and ^GY not counted.
int16_t CentreCount(const uint8_t* position);
