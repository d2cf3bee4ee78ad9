// Writes resource libraries ("VLIB", version 2) from named chunks, stored or LZSS-compressed.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct VlibChunk {
  std::string name;  // at most 15 bytes
  std::string data;  // the chunk's bytes as they are to be loaded
  uint16_t compression = 0;  // COMPRESS_NONE or COMPRESS_LZSS
};

// The library's bytes, the chunks in the order given. False, with `problem` set, when a name
// is too long, a compression is unknown or the library would not fit its fields.
bool VlibBuild(const std::vector<VlibChunk>& chunks, std::string& library, std::string& problem);
