// What the user's terminal can show, decided once when it is opened: whether it can show a
// screen at all, its colour depth, and its character set.
#pragma once

#include "platform/terminal_render.h"

// The variable that overrides the colour depth: "16", "256" or "24bit".
constexpr char kColorsVariable[] = "TEXTSHELL_COLORS";

// False where TERM is unset, empty or "dumb": such a terminal cannot show the screen.
bool TerminalCanShowScreen(const char* term);

// In this order: the override when it holds one of its three values; true colour where
// COLORTERM is "truecolor" or "24bit"; 256 colours where TERM ends in "256color" or the
// terminfo entry gives 256 or more; else the 16 ANSI colours. Null: unset.
TerminalColors ChooseColors(const char* override, const char* colorTerm, const char* term, int terminfoColors);

struct TerminalProfile {
  TerminalColors colors = TerminalColors::Ansi16;
  TerminalCharset charset;
};

// From the environment, the locale's character set (LC_ALL, LC_CTYPE, LANG) and TERM's
// terminfo entry; an unknown TERM is driven as a 16-colour VT100.
TerminalProfile ReadTerminalProfile();
