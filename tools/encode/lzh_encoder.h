// The LZH encoder that matches the loader's decoder: LZSS over a 4096-byte ring (copies of 3 to
// 30 bytes) with the same adaptive Huffman tree, so both sides keep identical trees.
#pragma once
#include <string>

// The compressed stream for `raw`; decoding it with raw.size() as the length gives `raw` back.
std::string LzhEncode(const std::string& raw);

// A whole "CMP1" file of compression type 2 holding `raw`: the 14-byte header, then the stream.
std::string LzhMakeCmp1File(const std::string& raw);
