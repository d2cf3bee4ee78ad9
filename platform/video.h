// Text video memory: the 80x25 character/attribute cells that are the one picture of the screen.
#pragma once
#include <cstdint>

constexpr int kScreenColumns = 80;
constexpr int kScreenRows = 25;
constexpr int kVideoBytes = kScreenColumns * kScreenRows * 2;  // 4000

// The 4000 bytes: character then attribute, row by row, 80 cells a row.
uint8_t* VideoMemory();

// Copies up to 4000 bytes to offset 0 of video memory (a shorter copy leaves the rest as it is).
void VideoCopyIn(const uint8_t* source, uint32_t count);

// BIOS video mode 3: every cell a blank in attribute 07h, cursor to the top-left corner.
void VideoSetMode3();
