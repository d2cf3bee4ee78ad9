// What the screen shows: the 80x25 character/attribute cells of text video memory and the
// cursor. Video memory is one such picture; the backend is handed copies of it to display.
#pragma once
#include <cstdint>

constexpr int kScreenColumns = 80;
constexpr int kScreenRows = 25;
constexpr int kVideoBytes = kScreenColumns * kScreenRows * 2;  // 4000

struct ScreenPicture {
  uint8_t cells[kVideoBytes] = {};  // character then attribute, row by row, 80 cells a row
  int cursorColumn = 1;             // 1-based; may stand off the screen
  int cursorRow = 1;
  bool cursorVisible = true;
  // Counts the times the whole screen was cleared (mode set, clear screen): a display that saw
  // another count repaints everything instead of sending only the changed cells.
  uint32_t clears = 0;
};
