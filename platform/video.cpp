/*
 * Keeps the one screen picture (cells, cursor, clear count) in a file-local global that every
 * function here reads or changes; backends take it whole through VideoPicture.
 */
#include "platform/video.h"

#include <cstring>

namespace {
ScreenPicture g_screen;

void Blank() {
  for (int i = 0; i < kVideoBytes; i += 2) {
    g_screen.cells[i] = ' ';
    g_screen.cells[i + 1] = 0x07;
  }
}
}  // namespace

uint8_t* VideoMemory() { return g_screen.cells; }

void VideoCopyIn(const uint8_t* source, uint32_t count) {
  // Clamped so a longer source never writes past the 4000 cells.
  if (count > kVideoBytes) count = kVideoBytes;
  std::memcpy(g_screen.cells, source, count);
}

void VideoSetMode3() {
  Blank();
  VideoSetCursor(1, 1);
  VideoNoteCleared();
}

void VideoSetCursor(int column, int row) {
  g_screen.cursorColumn = column;
  g_screen.cursorRow = row;
}
int VideoCursorColumn() { return g_screen.cursorColumn; }
int VideoCursorRow() { return g_screen.cursorRow; }
void VideoShowCursor(bool visible) { g_screen.cursorVisible = visible; }
bool VideoCursorShown() { return g_screen.cursorVisible; }

// A backend that sees this count change repaints every cell.
void VideoNoteCleared() { ++g_screen.clears; }

const ScreenPicture& VideoPicture() { return g_screen; }

void VideoReset() {
  g_screen = ScreenPicture{};
  Blank();
}
