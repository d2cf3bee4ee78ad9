/*
 * Checks the terminal profile. ChooseColors picks a colour depth from an override, the COLORTERM
 * and TERM values and a terminfo colour count. TerminalCanShowScreen decides from TERM alone
 * whether a screen can be drawn at all. ReadTerminfo reads a terminal's entry, and for a type it
 * does not know it gives a VT100's instead.
 */
#include <gtest/gtest.h>

#include "platform/terminal_profile.h"
#include "platform/terminal_terminfo.h"

namespace {

struct DepthCase {
  const char* name;
  const char* override;
  const char* colorTerm;
  const char* term;
  int terminfoColors;
  TerminalColors wanted;
};

// Traced precedence: an override that is understood wins, even over truecolor; one that is not
// understood ("lots") or is empty is ignored, and the later inputs decide. COLORTERM gives
// TrueColor only for "truecolor" or "24bit". TERM ending in "256color" gives Palette256 even with
// no terminfo count, and a count of 256 or more also gives Palette256, never TrueColor. Anything
// less, such as 88, 8 or 0, falls to Ansi16.
const DepthCase kDepths[] = {
    {"truecolor", nullptr, "truecolor", "xterm-256color", 256, TerminalColors::TrueColor},
    {"24bit", nullptr, "24bit", "xterm", 8, TerminalColors::TrueColor},
    {"other COLORTERM", nullptr, "yes", "xterm", 8, TerminalColors::Ansi16},
    {"TERM ends in 256color", nullptr, nullptr, "screen-256color", 0, TerminalColors::Palette256},
    {"terminfo gives 256", nullptr, nullptr, "some-term", 256, TerminalColors::Palette256},
    {"terminfo gives more", nullptr, nullptr, "direct", 16777216, TerminalColors::Palette256},
    {"terminfo gives 88", nullptr, nullptr, "rxvt-88", 88, TerminalColors::Ansi16},
    {"plain xterm", nullptr, nullptr, "xterm", 8, TerminalColors::Ansi16},
    {"unknown TERM", nullptr, nullptr, "no-such-terminal", 0, TerminalColors::Ansi16},
    {"override 16 over truecolor", "16", "truecolor", "xterm-256color", 256, TerminalColors::Ansi16},
    {"override 256", "256", nullptr, "vt100", 0, TerminalColors::Palette256},
    {"override 24bit", "24bit", nullptr, "xterm", 8, TerminalColors::TrueColor},
    {"override not understood", "lots", nullptr, "xterm-256color", 256, TerminalColors::Palette256},
    {"override empty", "", "truecolor", "xterm", 8, TerminalColors::TrueColor},
};

TEST(TerminalProfile, ColourDepthInOrderOfPrecedence) {
  for (const DepthCase& c : kDepths)
    EXPECT_EQ(ChooseColors(c.override, c.colorTerm, c.term, c.terminfoColors), c.wanted) << c.name;
}

// A missing, empty or "dumb" TERM means no screen; any other named type is accepted.
TEST(TerminalProfile, DumbOrMissingTermShowsNoScreen) {
  EXPECT_FALSE(TerminalCanShowScreen(nullptr));
  EXPECT_FALSE(TerminalCanShowScreen(""));
  EXPECT_FALSE(TerminalCanShowScreen("dumb"));
  EXPECT_TRUE(TerminalCanShowScreen("vt100"));
  EXPECT_TRUE(TerminalCanShowScreen("xterm-256color"));
}

TEST(TerminalProfile, TerminfoEntriesAndTheVt100ForUnknownTypes) {
  const TerminfoEntry xterm = ReadTerminfo("xterm-256color");
  // Depends on the terminfo database of the machine running the test, so the test is skipped, not
  // failed, when this entry is absent.
  if (!xterm.known) GTEST_SKIP() << "no terminfo entry for xterm-256color (Debian ncurses-base)";
  EXPECT_EQ(xterm.colors, 256);
  EXPECT_NE(xterm.lineDrawingPairs.find("qq"), std::string::npos);
  // The codes that switch line drawing on and off are read from the entry and checked byte for
  // byte.
  EXPECT_EQ(xterm.enterLineDrawing, "\x1b(0");
  EXPECT_EQ(xterm.leaveLineDrawing, "\x1b(B");

  const TerminfoEntry unknown = ReadTerminfo("no-such-terminal-here");
  EXPECT_FALSE(unknown.known);
  EXPECT_EQ(unknown.colors, 0) << "driven as a VT100, which has no colours of its own";
  EXPECT_NE(unknown.lineDrawingPairs.find("qq"), std::string::npos) << "the VT100's line-drawing set";
}

}  // namespace
