// ScreenImages as authors make them: the 80x25 cells of a text screen behind a 7-byte header.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

constexpr int kScreenWidth = 80;
constexpr int kScreenHeight = 25;
constexpr size_t kScreenCellBytes = kScreenWidth * kScreenHeight * 2;  // 4000
constexpr size_t kScreenHeaderBytes = 7;
constexpr size_t kScreenImageBytes = kScreenHeaderBytes + kScreenCellBytes;  // 4007
constexpr uint8_t kDefaultScreenAttribute = 0x07;

// The header that our images carry, though no program reads it: the PC's memory-image
// marker FDh, segment B800h, offset 0, length 4000 (as `shlkit render` writes it too).
extern const uint8_t kScreenImageHeader[kScreenHeaderBytes];

// Character then attribute, row by row, 80 cells a row.
struct ScreenCells {
  std::array<uint8_t, kScreenCellBytes> bytes{};
};

// Every cell a blank in `attribute`.
ScreenCells BlankScreen(uint8_t attribute);

// 0-based column and row, both inside the screen.
void PutCell(ScreenCells& screen, int column, int row, uint8_t character, uint8_t attribute);
uint8_t CellCharacter(const ScreenCells& screen, int column, int row);
uint8_t CellAttribute(const ScreenCells& screen, int column, int row);

// The header followed by the 4000 cell bytes.
std::string ScreenImageBytes(const ScreenCells& screen);

// The cells behind the header of a loaded ScreenImage; false when it holds fewer than 4007 bytes.
bool ScreenFromImage(const std::string& image, ScreenCells& screen);
