// Text video memory and the BIOS cursor: the one picture of the screen that everything draws in.
#pragma once
#include <cstdint>

#include "platform/screen_picture.h"

// The 4000 bytes: character then attribute, row by row, 80 cells a row.
uint8_t* VideoMemory();

// Copies up to 4000 bytes to offset 0 of video memory (a shorter copy leaves the rest as it is).
void VideoCopyIn(const uint8_t* source, uint32_t count);

// BIOS video mode 3: every cell a blank in attribute 07h, cursor to the top-left corner.
void VideoSetMode3();

// The cursor: a 1-based place (kept as given, even off the screen) and whether it shows.
void VideoSetCursor(int column, int row);
int VideoCursorColumn();
int VideoCursorRow();
void VideoShowCursor(bool visible);
bool VideoCursorShown();

// The whole screen was cleared: the next display of it repaints every cell.
void VideoNoteCleared();

// The cells and the cursor as they stand, to hand to the backend.
const ScreenPicture& VideoPicture();

// As at program start: blanks in attribute 07h, the cursor at 1,1 and visible.
void VideoReset();
