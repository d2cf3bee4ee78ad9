// The LZH encoder that matches the loader's decoder: LZSS over a 4096-byte ring (copies of 3 to
// 30 bytes) with the same adaptive Huffman tree, so both sides keep identical trees.
#pragma once
#include <string>

#include "tools/encode/lz_item.h"

// The compressed stream for `raw`; decoding it with raw.size() as the length gives `raw` back.
std::string LzhEncode(const std::string& raw);

// The stream of exactly `items`, which must cover `raw` with copies of 3 to 30 bytes that reach
// no further back than the decoder's initial spaces.
std::string LzhEncodeItems(const std::string& raw, const LzParse& items);

// A whole "CMP1" file of compression type 2 holding `raw`: the 14-byte header, then the stream.
std::string LzhMakeCmp1File(const std::string& raw);
