// Lays out a library: the header, one 30-byte entry per chunk, then the chunks one after the
// other, each behind its "CUNK" header. Unused bytes are written as zeros.
#include "tools/encode/vlib_writer.h"

#include "loader/byte_streams.h"
#include "tools/encode/lzss_encoder.h"
#include "viewer/vlib.h"

namespace {

void Put16(std::string& out, uint32_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void Put32(std::string& out, uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

}  // namespace

// Directory entries and chunk data are gathered apart, each entry's offset being the data's size
// just before its chunk, and `library` is assigned only after every chunk passes, so a failure
// leaves it as it was.
bool VlibBuild(const std::vector<VlibChunk>& chunks, std::string& library, std::string& problem) {
  if (chunks.size() > 0xFFFF) {
    problem = "a library holds at most 65535 chunks";
    return false;
  }
  std::string directory;
  std::string data;
  for (const VlibChunk& chunk : chunks) {
    if (chunk.name.size() >= kVlibNameBytes) {
      problem = "chunk name '" + chunk.name + "' is longer than 15 bytes";
      return false;
    }
    if (chunk.compression != COMPRESS_NONE && chunk.compression != COMPRESS_LZSS) {
      problem = "chunk '" + chunk.name + "' has an unknown compression";
      return false;
    }
    const std::string body = chunk.compression == COMPRESS_LZSS ? LZSSEncode(chunk.data) : chunk.data;
    const uint64_t length = kChunkHeaderBytes + static_cast<uint64_t>(body.size());
    // Offset and length must fit their 32-bit fields; checked before anything of this chunk is
    // appended.
    if (data.size() + length > 0xFFFFFFFFu || chunk.data.size() > 0xFFFFFFFFu) {
      problem = "chunk '" + chunk.name + "' does not fit a library";
      return false;
    }
    std::string name = chunk.name;
    // The size check above leaves at least one zero byte to end the name within its field.
    name.resize(kVlibNameBytes, '\0');
    directory += name;
    Put32(directory, static_cast<uint32_t>(data.size()));
    // The stored length covers the "CUNK" header and body, while the next field is the size once
    // loaded.
    Put32(directory, static_cast<uint32_t>(length));
    Put32(directory, static_cast<uint32_t>(chunk.data.size()));
    Put16(directory, 0);

    data += "CUNK";
    // After "CUNK": four zero bytes, then the compression code.
    Put32(data, 0);
    Put16(data, chunk.compression);
    data += body;
  }
  library = "VLIB";
  Put16(library, kVlibNewestVersion);
  Put16(library, static_cast<uint32_t>(chunks.size()));
  library += directory;
  library += data;
  return true;
}
