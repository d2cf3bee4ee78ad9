/*
 * Keeps a text screen as 4000 bytes, a character byte then an attribute byte per cell, row by row,
 * and turns it into the 4007-byte image and back. CellOffset gives a cell's character byte, and
 * every accessor adds 1 for its attribute. None of them checks bounds, so column and row must stay
 * inside 80x25.
 */
#include "tools/screen/screen_image.h"

#include <cstring>

const uint8_t kScreenImageHeader[kScreenHeaderBytes] = {0xFD, 0x00, 0xB8, 0x00, 0x00, 0xA0, 0x0F};

namespace {

// Row 2, column 3: (2 * 80 + 3) * 2 = 326, with the attribute at 327.
size_t CellOffset(int column, int row) { return (static_cast<size_t>(row) * kScreenWidth + column) * 2; }

}  // namespace

ScreenCells BlankScreen(uint8_t attribute) {
  ScreenCells screen;
  for (size_t at = 0; at < kScreenCellBytes; at += 2) {
    screen.bytes[at] = ' ';
    screen.bytes[at + 1] = attribute;
  }
  return screen;
}

void PutCell(ScreenCells& screen, int column, int row, uint8_t character, uint8_t attribute) {
  const size_t at = CellOffset(column, row);
  screen.bytes[at] = character;
  screen.bytes[at + 1] = attribute;
}

uint8_t CellCharacter(const ScreenCells& screen, int column, int row) { return screen.bytes[CellOffset(column, row)]; }

uint8_t CellAttribute(const ScreenCells& screen, int column, int row) {
  return screen.bytes[CellOffset(column, row) + 1];
}

std::string ScreenImageBytes(const ScreenCells& screen) {
  std::string image(reinterpret_cast<const char*>(kScreenImageHeader), kScreenHeaderBytes);
  image.append(reinterpret_cast<const char*>(screen.bytes.data()), kScreenCellBytes);
  return image;
}

bool ScreenFromImage(const std::string& image, ScreenCells& screen) {
  // The header is not checked and bytes past 4007 are ignored; on false `screen` is left as it
  // was.
  if (image.size() < kScreenImageBytes) return false;
  std::memcpy(screen.bytes.data(), image.data() + kScreenHeaderBytes, kScreenCellBytes);
  return true;
}
