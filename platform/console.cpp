#include "platform/console.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "platform/backend_state.h"
#include "platform/teletype.h"
#include "platform/terminal.h"
#include "platform/video.h"

namespace {

struct ConsoleState {
  uint8_t attribute = 0x07;
  int column = 1;  // 1-based; may stand off the screen, where output is dropped
  int row = 1;
  bool cursorVisible = true;
};
ConsoleState g_console;

bool OnScreen(int column, int row) {
  return column >= 1 && column <= kScreenColumns && row >= 1 && row <= kScreenRows;
}

void PutCell(int column, int row, uint8_t ch, uint8_t attribute) {
  uint8_t* cell = VideoMemory() + ((row - 1) * kScreenColumns + (column - 1)) * 2;
  cell[0] = ch;
  cell[1] = attribute;
}

// One character of console output: placed at the cursor, which moves on and wraps at column 80.
void PutConsoleChar(uint8_t ch) {
  if (OnScreen(g_console.column, g_console.row)) PutCell(g_console.column, g_console.row, ch, g_console.attribute);
  if (++g_console.column > kScreenColumns && g_console.row >= 1 && g_console.row <= kScreenRows) {
    g_console.column = 1;
    ++g_console.row;
  }
}

void ScrollUp() {
  uint8_t* video = VideoMemory();
  std::memmove(video, video + kScreenColumns * 2, (kScreenRows - 1) * kScreenColumns * 2);
  for (int column = 1; column <= kScreenColumns; ++column) PutCell(column, kScreenRows, ' ', 0x07);
}

bool StdoutIsConsole() {
  if (g_backend == Backend::Memory) return true;
  return TerminalIsOpen() && isatty(STDOUT_FILENO);
}

}  // namespace

void ConsoleReset() {
  g_console = ConsoleState{};
  uint8_t* video = VideoMemory();
  for (int i = 0; i < kVideoBytes; i += 2) {
    video[i] = ' ';
    video[i + 1] = 0x07;
  }
}

void ConsoleClearScreen() {
  for (int row = 1; row <= kScreenRows; ++row)
    for (int column = 1; column <= kScreenColumns; ++column) PutCell(column, row, ' ', g_console.attribute);
  g_console.column = 1;
  g_console.row = 1;
  if (g_backend == Backend::Terminal) TerminalScreenCleared();
}

void ConsoleGotoXY(int column, int row) {
  g_console.column = column;
  g_console.row = row;
}

int ConsoleWhereX() { return g_console.column; }
int ConsoleWhereY() { return g_console.row; }

void ConsoleTextColor(int color) { g_console.attribute = (g_console.attribute & 0xF0) | (color & 0x0F); }
void ConsoleTextBackground(int color) {
  g_console.attribute = (g_console.attribute & 0x8F) | ((color & 0x07) << 4);
}
void ConsoleTextAttr(int attribute) { g_console.attribute = static_cast<uint8_t>(attribute); }
uint8_t ConsoleAttribute() { return g_console.attribute; }

void ConsolePrintRun(const char* run) {
  for (const char* p = run; *p != '\0'; ++p) {
    if (p[0] == '%' && p[1] == '%') ++p;
    PutConsoleChar(static_cast<uint8_t>(*p));
  }
}

void ConsolePrintf(const char* format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  for (const char* p = text; *p != '\0'; ++p) PutConsoleChar(static_cast<uint8_t>(*p));
}

void ConsoleFlush() {
  if (g_backend == Backend::Terminal) TerminalFlush();
}

void ConsoleCursorHidden() { g_console.cursorVisible = false; }
void ConsoleCursorNormal() { g_console.cursorVisible = true; }
bool ConsoleCursorVisible() { return g_console.cursorVisible; }

void TeletypeWrite(const char* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const uint8_t ch = static_cast<uint8_t>(bytes[i]);
    if (g_console.row < 1 || g_console.row > kScreenRows) g_console.row = kScreenRows;
    if (g_console.column < 1 || g_console.column > kScreenColumns) g_console.column = 1;
    if (ch == '\n') {
      g_console.column = 1;
      if (++g_console.row > kScreenRows) {
        ScrollUp();
        g_console.row = kScreenRows;
      }
      continue;
    }
    if (ch == '\r') {
      g_console.column = 1;
      continue;
    }
    uint8_t* cell = VideoMemory() + ((g_console.row - 1) * kScreenColumns + (g_console.column - 1)) * 2;
    cell[0] = ch;  // the teletype keeps the cell's attribute
    if (++g_console.column > kScreenColumns) {
      g_console.column = 1;
      if (++g_console.row > kScreenRows) {
        ScrollUp();
        g_console.row = kScreenRows;
      }
    }
  }
}

void StdoutWrite(const char* bytes, unsigned long count) {
  if (g_backend == Backend::Memory) g_memory.stdoutText.append(bytes, count);
  if (!StdoutIsConsole()) {
    std::fflush(stdout);
    while (count > 0) {
      const ssize_t written = write(STDOUT_FILENO, bytes, count);
      if (written <= 0) return;
      bytes += written;
      count -= static_cast<unsigned long>(written);
    }
    return;
  }
  if (g_backend == Backend::Terminal)
    TerminalStdout(bytes, count);
  else
    TeletypeWrite(bytes, count);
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
