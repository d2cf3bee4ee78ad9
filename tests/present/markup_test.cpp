// ParseHex, FindRun and CentreCount: the rules the screen and the printer share.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "present/markup.h"

namespace {

// Each text lives in a buffer that ends right after its terminator, so the sanitizer sees
// any read past it.
std::vector<uint8_t> Terminated(const std::string& text) {
  // Tests the markup helpers shared by the screen and the printer, each on a NUL-terminated byte
  // buffer. ParseHex reads a fixed-width hex argument and SkipArgument steps over one. FindRun
  // measures a run up to a line end, a code or the window edge. CentreCount counts what centring
  // counts. Every case is copied into its own exact-size buffer, so the rule of stopping at the
  // terminator is checked rather than assumed.
  std::vector<uint8_t> bytes(text.begin(), text.end());
  bytes.push_back(0);
  return bytes;
}

struct HexCase {
  const char* name;
  std::string text;
  uint8_t n;
  uint16_t value;
};

// Digits build up base 16. "01A" gives 0 * 256 + 1 * 16 + 10 = 26. "0 5" counts the blank as 0 and
// gives 5. "1" read as three digits stops at the terminator, but the missing places still count as
// zero, giving 1 * 256 = 0x100.
TEST(ParseHexTest, ReadsDigitsMostSignificantFirstAndCountsOthersAsZero) {
  const HexCase cases[] = {
      {"three digits 0 1 A", "01A", 3, 26},
      {"lower-case f", "f", 1, 15},
      {"not a digit", "Z", 1, 0},
      {"largest three", "FFF", 3, 4095},
      {"blank in the middle", "0 5", 3, 5},
      {"g is no digit", "g", 1, 0},
      {"high byte is no digit", "\xC1", 1, 0},
      {"only its n characters", "12345", 1, 1},
      {"cut by the terminator", "1", 3, 0x100},
      {"nothing before the terminator", "", 3, 0},
  };
  for (const HexCase& c : cases) {
    const std::vector<uint8_t> bytes = Terminated(c.text);
    EXPECT_EQ(ParseHex(bytes.data(), c.n), c.value) << c.name;
  }
}

TEST(SkipArgumentTest, StopsOnTheTerminator) {
  const std::vector<uint8_t> bytes = Terminated("ab");
  // SkipArgument moves n bytes but never past the terminator, so asking for 3 on "ab" stops at
  // offset 2.
  EXPECT_EQ(SkipArgument(bytes.data(), 1), bytes.data() + 1);
  EXPECT_EQ(SkipArgument(bytes.data(), 3), bytes.data() + 2);
}

struct RunCase {
  const char* name;
  std::string text;
  int16_t column;
  int16_t right;
  int length;
  int16_t scanColumn;
  bool stoppedAtLineEnd;
  bool reachedEdge;
};

// In the wrap case, "aaaa bbbb" with right edge 7 reaches the edge inside "bbbb". The run falls
// back to the blank, stopping at offset 4 with scanColumn 4. Without a usable blank, the word is
// cut at the edge instead.
TEST(FindRunTest, StopsAtLineEndsCodesAndTheEdgeWithWordWrap) {
  const RunCase cases[] = {
      {"to the line end, its blank included", "Hello \nNext", 5, 75, 6, 11, true, false},
      {"to a code", "ab^FG4cd", 5, 75, 2, 7, false, false},
      {"to the terminator", "abc", 5, 75, 3, 8, false, false},
      {"wraps back to the last blank", "aaaa bbbb", 0, 7, 4, 4, false, true},
      {"a blank where the scan stops stays", "abcde fg", 0, 5, 5, 5, false, true},
      {"a line end at the edge counts as one", "abcde\nfg", 0, 5, 5, 5, true, true},
      {"a word longer than the window is cut", "abcdefghij", 0, 5, 5, 5, false, true},
      {"a blank only at the first byte does not count", " abcdefgh", 0, 5, 5, 5, false, true},
      {"a column already past the edge gives nothing", "abc", 80, 75, 0, 80, false, true},
  };
  for (const RunCase& c : cases) {
    const std::vector<uint8_t> bytes = Terminated(c.text);
    const ::Run run = FindRun(bytes.data(), c.column, c.right);
    // The run's length is the distance from the buffer start to its stop pointer.
    EXPECT_EQ(run.stop - bytes.data(), c.length) << c.name;
    EXPECT_EQ(run.scanColumn, c.scanColumn) << c.name;
    EXPECT_EQ(run.stoppedAtLineEnd, c.stoppedAtLineEnd) << c.name;
    EXPECT_EQ(run.reachedEdge, c.reachedEdge) << c.name;
  }
}

struct CentreCase {
  const char* name;
  std::string text;
  int16_t count;
};

// Three-digit position arguments and one-digit colour arguments are skipped, but a tab's digit is
// counted. So "^TBFabc" counts 4, while "^GX010ab^GY003c" counts 3.
TEST(CentreCountTest, CountsCharactersToTheLineEndButNotCodes) {
  const CentreCase cases[] = {
      {"a dialog line", "You have chosen to print the Order Form.\nmore", 40},
      {"the blank of a file line end counts", "abc \nmore", 4},
      {"colour digits are not counted", "^FGFab^BG4c", 3},
      {"the digit of a tab is counted", "^TBFabc", 4},
      {"position digits are not counted", "^GX010ab^GY003c", 3},
      {"an unrecognised code takes no digit", "^ZZ12", 2},
      {"page and end codes count nothing", "ab^EPcd^XX", 4},
      {"a code cut by the terminator", "ab^F", 2},
      {"an argument cut by the terminator", "ab^GX0", 2},
  };
  for (const CentreCase& c : cases) {
    const std::vector<uint8_t> bytes = Terminated(c.text);
    EXPECT_EQ(CentreCount(bytes.data()), c.count) << c.name;
  }
}

}  // namespace
