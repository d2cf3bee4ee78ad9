// The LZSS decoder of library chunks: a 4096-byte ring, references of 3 to 18 bytes and one
// flag byte before every eight items.
#pragma once
#include <cstdint>

#include "loader/byte_streams.h"

// No bound on the output beyond what the stream produces.
constexpr uint32_t kLZSSUnbounded = 0xFFFFFFFFu;

// Decodes `count` compressed bytes from `source` to `destination`, one byte at a time through
// viewer::ReadPtr and viewer::WritePtr (far memory is read and written in place, to the same
// effect). Decoding ends when the count runs out, or once `outputLimit` bytes have been
// written. The slots are the decoder's own copies.
void LZSSDecompress(Slot source, Slot destination, uint32_t count, uint16_t type, uint32_t outputLimit);
