#include "platform/console.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/backend.h"
#include "platform/video.h"

namespace {

uint8_t g_attribute = 0x07;

bool OnScreen(int column, int row) {
  return column >= 1 && column <= kScreenColumns && row >= 1 && row <= kScreenRows;
}

void PutCell(int column, int row, uint8_t ch, uint8_t attribute) {
  uint8_t* cell = VideoMemory() + ((row - 1) * kScreenColumns + (column - 1)) * 2;
  cell[0] = ch;
  cell[1] = attribute;
}

// Console output: each character placed at the cursor, which moves on and wraps at column 80.
// One pass with the cursor held locally, since every menu and page goes through here.
// `foldPercents`: "%%" is written as one "%", as the console's printf-style output does.
void PutConsoleChars(const char* text, bool foldPercents) {
  uint8_t* video = VideoMemory();
  int column = VideoCursorColumn();
  int row = VideoCursorRow();
  for (const char* p = text; *p != '\0'; ++p) {
    if (foldPercents && p[0] == '%' && p[1] == '%') ++p;
    if (OnScreen(column, row)) {
      uint8_t* cell = video + ((row - 1) * kScreenColumns + (column - 1)) * 2;
      cell[0] = static_cast<uint8_t>(*p);
      cell[1] = g_attribute;
    }
    if (++column > kScreenColumns && row >= 1 && row <= kScreenRows) {
      column = 1;
      ++row;
    }
  }
  VideoSetCursor(column, row);
}

void ScrollUp() {
  uint8_t* video = VideoMemory();
  std::memmove(video, video + kScreenColumns * 2, (kScreenRows - 1) * kScreenColumns * 2);
  for (int column = 1; column <= kScreenColumns; ++column) PutCell(column, kScreenRows, ' ', 0x07);
}

// Text written the way DOS writes standard output to the console: at the cursor, a line end
// going to column 1 of the next row, the screen scrolling up past row 25; the cells keep
// their attributes.
void TeletypeWrite(const char* bytes, size_t count) {
  int column = VideoCursorColumn();
  int row = VideoCursorRow();
  for (size_t i = 0; i < count; ++i) {
    const uint8_t ch = static_cast<uint8_t>(bytes[i]);
    if (row < 1 || row > kScreenRows) row = kScreenRows;
    if (column < 1 || column > kScreenColumns) column = 1;
    if (ch == '\n') {
      column = 1;
      if (++row > kScreenRows) {
        ScrollUp();
        row = kScreenRows;
      }
      continue;
    }
    if (ch == '\r') {
      column = 1;
      continue;
    }
    VideoMemory()[((row - 1) * kScreenColumns + (column - 1)) * 2] = ch;
    if (++column > kScreenColumns) {
      column = 1;
      if (++row > kScreenRows) {
        ScrollUp();
        row = kScreenRows;
      }
    }
  }
  VideoSetCursor(column, row);
}

}  // namespace

void ConsoleReset() { g_attribute = 0x07; }

void ConsoleClearScreen() {
  // One pass over the cells: every program clears the screen as it starts.
  uint8_t* cell = VideoMemory();
  for (int at = 0; at < kScreenColumns * kScreenRows; ++at, cell += 2) {
    cell[0] = ' ';
    cell[1] = g_attribute;
  }
  VideoSetCursor(1, 1);
  VideoNoteCleared();
}

void ConsoleGotoXY(int column, int row) { VideoSetCursor(column, row); }

int ConsoleWhereX() { return VideoCursorColumn(); }
int ConsoleWhereY() { return VideoCursorRow(); }

void ConsoleTextColor(int color) { g_attribute = (g_attribute & 0xF0) | (color & 0x0F); }
void ConsoleTextBackground(int color) { g_attribute = (g_attribute & 0x8F) | ((color & 0x07) << 4); }
void ConsoleTextAttr(int attribute) { g_attribute = static_cast<uint8_t>(attribute); }
uint8_t ConsoleAttribute() { return g_attribute; }

void ConsolePrintRun(const char* run) { PutConsoleChars(run, true); }

void ConsolePrintf(const char* format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  PutConsoleChars(text, false);
}

void ConsoleFlush() { ActiveBackend().show(VideoPicture()); }

void ConsoleCursorHidden() { VideoShowCursor(false); }
void ConsoleCursorNormal() { VideoShowCursor(true); }
bool ConsoleCursorVisible() { return VideoCursorShown(); }

void StdoutWrite(const char* bytes, unsigned long count) {
  const PlatformBackend& backend = ActiveBackend();
  if (backend.standardOutput(bytes, count, VideoPicture())) return;
  TeletypeWrite(bytes, count);
  backend.show(VideoPicture());
}

void StdoutPrintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (length > 0) {
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    StdoutWrite(text.data(), static_cast<unsigned long>(length));
  }
  va_end(args);
}
