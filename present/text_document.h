// A markup text being shown or printed: its page starts, window and colours.
#pragma once
#include <cstdint>

#include "platform/farheap.h"

constexpr int kMaxPageEntries = 40;
// Entry 0 is the text's start, so a text holds at most this many page ends (^EP), and each
// ends a page: one more stops the shell.
constexpr int kMostPages = kMaxPageEntries - 1;

struct TextDocument {
  FarPtr pages[kMaxPageEntries];  // entry 0: start of the text; 1..numPages: after each ^EP
  FarPtr text;                    // the loaded text; renderers do not read it
  int16_t left = 0;
  int16_t top = 0;
  int16_t right = 0;
  int16_t bottom = 0;             // passed to the footer, never used for clipping
  int8_t numPages = 0;
  uint8_t bgColor = 0;
  uint8_t fgColor = 0;
};

// Presentation modes: what happens at a page end.
constexpr int16_t TP_MENU = 0;
constexpr int16_t TP_PAGED = 1;
constexpr int16_t TP_ANYKEY = 2;
constexpr int16_t TP_ENTER_ESC = 3;
constexpr int16_t TP_KEY_ESC = 4;
constexpr int16_t TP_ONE_TWO_ESC = 5;
