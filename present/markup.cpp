// The pieces of the markup that the screen and the printer read alike: hexadecimal
// arguments, runs of text with their word wrap, and the width that ^CE centres.
#include "present/markup.h"

#include <limits>

namespace {

constexpr uint8_t kTerminator = 0x00;
constexpr uint8_t kLineFeed = 0x0A;
constexpr uint8_t kBlank = 0x20;
constexpr uint8_t kCaret = '^';

// Digits a code's argument takes, beyond its two letters, when ^CE counts a line.
int UncountedArgumentDigits(uint8_t first, uint8_t second) {
  if ((first == 'F' || first == 'B') && second == 'G') return 1;  // ^FG, ^BG
  if (first == 'G' && (second == 'X' || second == 'Y')) return 3;  // ^GX, ^GY
  return 0;  // ^TB's digit is counted as a character, as the shell has always done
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
    const uint8_t* letters = p + 1;
    p = SkipArgument(letters, 2);
    if (p - letters == 2) p = SkipArgument(p, UncountedArgumentDigits(letters[0], letters[1]));
  }
  return static_cast<int16_t>(count);
}
