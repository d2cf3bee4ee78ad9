// One item of an LZ parse, as both encoders and their tests name it.
#pragma once
#include <cstdint>
#include <vector>

struct LzItem {
  uint16_t length = 1;    // 1: a literal; else a copy of that many bytes
  uint16_t distance = 0;  // a copy's source, 1 to 4096 bytes back (1 = the byte just before)
};

using LzParse = std::vector<LzItem>;
