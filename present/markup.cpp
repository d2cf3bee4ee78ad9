// The pieces of the markup that the screen, the printer and the checker read alike: codes
// and their arguments, the line-start rule, runs of text with their word wrap, and the
// width that ^CE centres. This is the only place that knows the letters of the codes.
#include "present/markup.h"

#include <algorithm>
#include <limits>

namespace {

constexpr uint8_t kTerminator = 0x00;
constexpr uint8_t kLineFeed = 0x0A;
constexpr uint8_t kBlank = 0x20;
constexpr uint8_t kCaret = '^';

struct CodeName {
  char first;
  char second;
  MarkupCode code;
  int digits;
};
constexpr CodeName kCodeNames[] = {
    {'C', 'E', MarkupCode::Centre, 0},
    {'F', 'G', MarkupCode::TextColour, 1},
    {'B', 'G', MarkupCode::BackgroundColour, 1},
    {'T', 'B', MarkupCode::Tab, 1},
    {'G', 'X', MarkupCode::Column, 3},
    {'G', 'Y', MarkupCode::Row, 3},
    {'E', 'P', MarkupCode::PageEnd, 0},
    {'X', 'X', MarkupCode::TextEnd, 0},
};

// Digits a code's argument takes, beyond its two letters, when ^CE counts a line.
int UncountedArgumentDigits(MarkupCode code) {
  if (code == MarkupCode::Tab) return 0;  // ^TB's digit is counted as a character, as the shell has always done
  return ArgumentDigits(code);
}

int HexDigitValue(uint8_t ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  return 0;
}

}  // namespace

uint16_t ParseHex(const uint8_t* position, uint8_t n) {
  uint16_t value = 0;
  for (int i = 0; i < n; ++i) {
    if (position[i] == kTerminator) break;  // the rest of the argument is missing: zeros
    const int shift = 4 * (n - 1 - i);
    if (shift < 16) value = static_cast<uint16_t>(value | (HexDigitValue(position[i]) << shift));
  }
  return value;
}

const uint8_t* SkipArgument(const uint8_t* position, int n) {
  for (int i = 0; i < n && *position != kTerminator; ++i) ++position;
  return position;
}

int16_t Saturate16(int value) {
  return static_cast<int16_t>(
      std::clamp<int>(value, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

bool AtTextEnd(const uint8_t* position) { return *position == kTerminator; }
bool AtCode(const uint8_t* position) { return *position == kCaret; }

MarkupCode CodeNamed(uint8_t first, uint8_t second) {
  for (const CodeName& name : kCodeNames)
    if (name.first == first && name.second == second) return name.code;
  return MarkupCode::Unrecognised;
}

int ArgumentDigits(MarkupCode code) {
  for (const CodeName& name : kCodeNames)
    if (name.code == code) return name.digits;
  return 0;
}

CodeRead ReadCode(const uint8_t* caret) {
  CodeRead read;
  const uint8_t* letters = caret + 1;
  read.argument = SkipArgument(letters, 2);
  read.next = read.argument;
  if (read.argument - letters < 2) return read;  // cut off by the terminator
  read.code = CodeNamed(letters[0], letters[1]);
  const int digits = ArgumentDigits(read.code);
  if (digits > 0) {
    read.value = ParseHex(read.argument, static_cast<uint8_t>(digits));
    read.next = SkipArgument(read.argument, digits);
  }
  return read;
}

bool CodeStartsLine(const uint8_t* caret, const uint8_t* textStart, const uint8_t* blockStart) {
  return caret != textStart && caret > blockStart && caret[-1] == kLineFeed;
}

const uint8_t* PastCodeLineEnd(const uint8_t* position, bool lineStart) {
  if (lineStart && position[0] == kBlank && position[1] == kLineFeed) return position + 2;
  return position;
}

Run FindRun(const uint8_t* position, int16_t column, int16_t right) {
  Run run;
  const uint8_t* stop = position;
  int scanColumn = column;
  while (scanColumn + 1 <= right && *stop != kTerminator && *stop != kLineFeed && *stop != kCaret) {
    ++stop;
    ++scanColumn;
  }
  run.stoppedAtLineEnd = *stop == kLineFeed;
  run.reachedEdge = scanColumn + 1 > right;
  if (run.reachedEdge) {
    // Word wrap: back to the last blank or line end after the run's first byte; a word
    // with none before it is cut at the edge instead.
    const uint8_t* back = stop;
    int backColumn = scanColumn;
    while (back != position && *back != kBlank && *back != kLineFeed) {
      --back;
      --backColumn;
    }
    if (back != position) {
      stop = back;
      scanColumn = backColumn;
    }
  }
  run.stop = stop;
  run.scanColumn = static_cast<int16_t>(scanColumn);
  return run;
}

bool RunWritesNothing(const uint8_t* start, const uint8_t* stop) { return stop == start && *start == kLineFeed; }

const uint8_t* PastRun(const uint8_t* stop) { return *stop == kBlank || *stop == kLineFeed ? stop + 1 : stop; }

bool RunEndsLine(const uint8_t* stop) { return *stop != kCaret; }

int16_t CentreCount(const uint8_t* position) {
  // Saturates so that a line longer than 16 bits can count still centres far to the left.
  constexpr int kMostCounted = std::numeric_limits<int16_t>::max();
  int count = 0;
  const uint8_t* p = position;
  while (*p != kTerminator && *p != kLineFeed) {
    if (*p != kCaret) {
      if (count < kMostCounted) ++count;
      ++p;
      continue;
    }
    const CodeRead code = ReadCode(p);
    p = code.code == MarkupCode::CutOff ? code.next : SkipArgument(code.argument, UncountedArgumentDigits(code.code));
  }
  return static_cast<int16_t>(count);
}

int16_t CentredColumn(int16_t left, int16_t right, const uint8_t* argument) {
  return Saturate16((right - left + 1 - CentreCount(argument)) / 2);
}
