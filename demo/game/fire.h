// Emberfall's fire: a field of heat that rises, cools and flickers, drawn in shade blocks.
#pragma once
#include <array>
#include <cstdint>

constexpr int kFireWidth = 80;
constexpr int kFireHeight = 14;

struct Fire {
  // Heat 0..kHottest per cell, row 0 at the top; one more row below the picture feeds it.
  std::array<std::array<uint8_t, kFireWidth>, kFireHeight + 1> heat{};
  uint32_t seed = 12345;
  int fuel = 100;  // how strongly the embers along the bottom glow, in percent
};

constexpr uint8_t kHottest = 63;

// One step: new embers at the bottom, heat rising and cooling on its way up.
void StepFire(Fire& fire);

// The character and attribute that show a heat.
void HeatCell(uint8_t heat, uint8_t& character, uint8_t& attribute);
