// The strategy our encoders must never fall behind: at each position the longest copy from the
// window the decoder holds, found by trying every earlier place, else a literal.
#pragma once
#include <cstddef>
#include <string>

#include "tools/encode/lz_item.h"

// The decoders' rings: LZH starts writing at 4066 after 4066 spaces and copies 3 to 30 bytes;
// LZSS starts at 4078 after 4078 spaces and copies 3 to 18.
struct RingShape {
  size_t spaces;
  size_t longestCopy;
};
inline constexpr RingShape kLzhRing{4066, 30};
inline constexpr RingShape kLzssRing{4078, 18};

// The greedy parse of `raw`: each copy as long as any the window offers (up to the bytes left),
// from the nearest place that offers it. The window is the ring's spaces and the bytes already
// produced, at most 4096 back; a copy may run on into its own output.
LzParse GreedyYardstick(const std::string& raw, RingShape ring);
