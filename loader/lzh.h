// The LZH decoder: LZSS over a 4096-byte ring with adaptive Huffman codes (copies of 3 to 30).
#pragma once
#include <cstdint>

#include "loader/byte_streams.h"

uint32_t LZHDecompress(Slot source, Slot destination, uint32_t UncompressedLength, uint32_t CompressedLength,
                       uint16_t type);
