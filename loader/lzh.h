// The LZH decoder: LZSS over a 4096-byte ring with adaptive Huffman codes (copies of 3 to 30).
#pragma once
#include <cstdint>

#include "loader/byte_streams.h"

// Bytes come from the source through streams.ReadPtr and go to the destination through
// streams.WritePtr (far memory is read and written in place, to the same effect); `type` is
// read as the program that owns those two reads it.
uint32_t LZHDecompress(Slot source, Slot destination, uint32_t UncompressedLength, uint32_t CompressedLength,
                       uint16_t type, const StreamSet& streams);
