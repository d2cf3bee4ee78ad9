#include "demo/game/fire.h"

namespace {

// A small linear congruential generator: the same fire on every run.
uint32_t NextRandom(uint32_t& seed) {
  seed = seed * 1103515245u + 12345u;
  return (seed >> 16) & 0x7FFF;
}

struct HeatLook {
  uint8_t below;  // this look serves heats below this value
  uint8_t character;
  uint8_t attribute;
};

// From cold to white-hot: blanks, red shades, then yellow and white blocks.
constexpr HeatLook kLooks[] = {
    {6, ' ', 0x00},  {12, 0xB0, 0x04}, {18, 0xB1, 0x04}, {24, 0xB2, 0x04}, {30, 0xB1, 0x4C},
    {38, 0xB2, 0x4C}, {46, 0xB1, 0x46}, {52, 0xDB, 0x0E}, {58, 0xB2, 0x6F}, {64, 0xDB, 0x0F},
};

}  // namespace

void StepFire(Fire& fire) {
  auto& source = fire.heat[kFireHeight];
  for (int x = 0; x < kFireWidth; ++x) {
    // Not every ember glows at once: the gaps make the flames flicker.
    const bool glowing = static_cast<int>(NextRandom(fire.seed) % 100) < fire.fuel * 6 / 10;
    source[x] = glowing ? static_cast<uint8_t>(kHottest - NextRandom(fire.seed) % 8) : 0;
  }
  for (int y = 0; y < kFireHeight; ++y) {
    for (int x = 0; x < kFireWidth; ++x) {
      const int left = x > 0 ? x - 1 : x;
      const int right = x < kFireWidth - 1 ? x + 1 : x;
      const auto& below = fire.heat[y + 1];
      const int sum = below[left] + below[x] + below[right] + below[x];
      const int cooling = static_cast<int>(NextRandom(fire.seed) % 5) + 1;
      const int heat = sum / 4 - cooling;
      fire.heat[y][x] = static_cast<uint8_t>(heat > 0 ? heat : 0);
    }
  }
}

void HeatCell(uint8_t heat, uint8_t& character, uint8_t& attribute) {
  for (const HeatLook& look : kLooks) {
    if (heat < look.below) {
      character = look.character;
      attribute = look.attribute;
      return;
    }
  }
  character = 0xDB;
  attribute = 0x0F;
}
