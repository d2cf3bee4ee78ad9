// Resource libraries ("VLIB"): a header, a directory of named entries and the chunks, each
// stored or LZSS-compressed behind a "CUNK" header.
#pragma once
#include <cstdint>

#include "platform/farheap.h"

constexpr uint32_t kVlibHeaderBytes = 8;   // "VLIB", Version, Count
constexpr uint32_t kVlibEntryBytes = 30;   // Name, Offset, Length, Size, 2 unused bytes
constexpr uint32_t kVlibNameBytes = 16;    // a NUL-terminated name of up to 15 bytes
constexpr uint32_t kChunkHeaderBytes = 10; // "CUNK", 4 unused bytes, Compression
constexpr uint16_t kVlibNewestVersion = 2;

// One directory entry as it lies in the file.
struct LibraryEntry {
  uint8_t Name[kVlibNameBytes] = {};
  uint32_t Offset = 0;  // of the chunk's header, from the start of the data area
  uint32_t Length = 0;  // in the file, the chunk header included
  uint32_t Size = 0;    // of the loaded chunk
};

LibraryEntry LibraryEntryFromBytes(const uint8_t (&bytes)[kVlibEntryBytes]);

// True when the entry's name is `wanted`, the letters a-z counting as A-Z. The name ends at
// its NUL or at the end of its 16 bytes, whichever comes first.
bool LibraryNameMatches(const LibraryEntry& entry, const char* wanted);

// How an LZSS chunk's data is taken: a byte at a time, as the viewer always has, or with one
// read and decoded from memory (same bytes, same result; a kit that extracts chunks wants it
// fast). Data too long for a far-memory source is taken a byte at a time either way.
enum class ChunkReads { ByteByByte, Whole };

// Loads the chunk `chunkName` of library `libname` into `buffer` (a new block of the entry's
// Size when `buffer` is null, after a two-second wait). 1 when loaded; 0 when no entry bears
// the name or the chunk's data was not read whole. Anything else stops (platform/stop.h) with
// the viewer's message.
uint16_t LoadVLIBFile(const char* libname, const char* chunkName, FarPtr& buffer,
                      ChunkReads reads = ChunkReads::ByteByByte);
