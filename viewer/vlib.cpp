// LoadVLIBFile: finds a chunk through a library's directory and loads or decodes it into far
// memory. Every read is checked for its full length: a library cut short fails with the
// message of the read that came up short.
#include "viewer/vlib.h"

#include <cstring>
#include <memory>

#include "loader/byte_streams.h"
#include "loader/little_endian.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/stop.h"
#include "viewer/lzss.h"
#include "viewer/viewer_messages.h"
#include "viewer/viewer_streams.h"

namespace {

constexpr unsigned kLoadDelayMilliseconds = 2000;

uint8_t UpperLetter(uint8_t ch) { return ch >= 'a' && ch <= 'z' ? static_cast<uint8_t>(ch - 'a' + 'A') : ch; }

bool ReadWhole(int handle, void* bytes, uint32_t count) {
  return DosRead(handle, bytes, count) == static_cast<int32_t>(count);
}

[[noreturn]] void Fail(const char* message) { throw Stop(StopKind::Error, message); }

}  // namespace

LibraryEntry LibraryEntryFromBytes(const uint8_t (&bytes)[kVlibEntryBytes]) {
  LibraryEntry entry;
  std::memcpy(entry.Name, bytes, kVlibNameBytes);
  entry.Offset = LittleEndian32(bytes + 16);
  entry.Length = LittleEndian32(bytes + 20);
  entry.Size = LittleEndian32(bytes + 24);
  return entry;
}

bool LibraryNameMatches(const LibraryEntry& entry, const char* wanted) {
  for (uint32_t i = 0; i < kVlibNameBytes; ++i) {
    const uint8_t have = entry.Name[i];
    const uint8_t want = static_cast<uint8_t>(wanted[i]);
    if (UpperLetter(have) != UpperLetter(want)) return false;
    if (have == 0) return true;
  }
  return wanted[kVlibNameBytes] == '\0';
}

namespace {

// The most compressed bytes that a far-memory source reaches: its offset ends at 0xFFFF.
constexpr uint32_t kLargestMemorySource = 0x10000;

// Decodes an LZSS chunk from memory after one read of its data: the handle past the end of the
// file gives 0 bytes, as a memory source past its end does, so the output is the same.
void DecodeFromOneRead(int handle, uint32_t dataLength, const FarPtr& chunk) {
  // Left uninitialised: the decoder reads only what the read filled.
  const std::unique_ptr<uint8_t[]> data(new uint8_t[dataLength == 0 ? 1 : dataLength]);
  const int32_t got = dataLength == 0 ? 0 : DosRead(handle, data.get(), dataLength);
  Slot source;
  source.far = FarPtr{data.get(), got < 0 ? 0u : static_cast<uint32_t>(got), 0};
  Slot destination;
  destination.far = chunk;
  LZSSDecompress(source, destination, dataLength, SRC_MEMORY | DEST_MEMORY, FarRoom(chunk));
}

// The chunk from the library open on `handle`.
uint16_t LoadChunk(int handle, const char* chunkName, FarPtr& buffer, ChunkReads reads) {
  uint8_t fileId[4];
  if (!ReadWhole(handle, fileId, sizeof fileId)) Fail(kFirstHeaderMessage);
  if (std::memcmp(fileId, "VLIB", 4) != 0) Fail(kLibraryIdMessage);

  uint8_t versionAndCount[4];
  if (!ReadWhole(handle, versionAndCount, sizeof versionAndCount))
    Fail(kVersionReadMessage);
  const uint16_t version = LittleEndian16(versionAndCount);
  const uint16_t count = LittleEndian16(versionAndCount + 2);
  if (version > kVlibNewestVersion) Fail(kVersionMessage);

  // Every entry is read, so the file ends up at the data area; a later match replaces an
  // earlier one.
  LibraryEntry found;
  bool matched = false;
  for (uint32_t index = 0; index < count; ++index) {
    uint8_t bytes[kVlibEntryBytes];
    if (!ReadWhole(handle, bytes, sizeof bytes)) Fail(kSecondHeaderMessage);
    const LibraryEntry entry = LibraryEntryFromBytes(bytes);
    if (LibraryNameMatches(entry, chunkName)) {
      found = entry;
      matched = true;
    }
  }
  if (!matched) return 0;

  if (DosSeekCurrent(handle, found.Offset) < 0) Fail(kSeekMessage);
  uint8_t chunkHeader[kChunkHeaderBytes];
  if (!ReadWhole(handle, chunkHeader, sizeof chunkHeader)) Fail(kChunkHeaderMessage);
  if (std::memcmp(chunkHeader, "CUNK", 4) != 0) Fail(kChunkIdMessage);
  const uint16_t compression = LittleEndian16(chunkHeader + 8);

  if (FarIsNull(buffer)) {
    ProcessDelay(kLoadDelayMilliseconds);
    buffer = FarMalloc(found.Size);
    if (FarIsNull(buffer)) Fail(kChunkMemoryMessage);
    // A chunk that fills less than its block leaves zeros, never stale heap bytes.
    std::memset(FarAddress(buffer), 0, FarRoom(buffer));
  }
  if (compression != COMPRESS_NONE && compression != COMPRESS_LZSS)
    Fail(kChunkCompressionMessage);

  // A Length too small for its own header holds no data to load.
  if (found.Length < kChunkHeaderBytes) return 0;
  const uint32_t dataLength = found.Length - kChunkHeaderBytes;

  // Neither kind writes past the block nor past the entry's Size.
  FarPtr chunk = buffer;
  if (static_cast<uint64_t>(chunk.offset) + found.Size < chunk.size) chunk.size = chunk.offset + found.Size;
  uint16_t result = 0;
  if (compression == COMPRESS_NONE) {
    // More stored data than the chunk's Size cannot be read whole: FarRead comes up short.
    result = FarRead(handle, chunk, static_cast<int32_t>(dataLength > 0x7FFFFFFFu ? 0x7FFFFFFFu : dataLength));
  } else if (reads == ChunkReads::Whole && dataLength <= kLargestMemorySource) {
    DecodeFromOneRead(handle, dataLength, chunk);
    result = 1;
  } else {
    Slot source;
    source.handle = handle;
    Slot destination;
    destination.far = chunk;
    LZSSDecompress(source, destination, dataLength, SRC_HANDLE | DEST_MEMORY, FarRoom(chunk));
    result = 1;
  }
  return result;
}

}  // namespace

uint16_t LoadVLIBFile(const char* libname, const char* chunkName, FarPtr& buffer, ChunkReads reads) {
  const DosOpenFile library(libname);
  if (library.handle() < 0) throw Stop(StopKind::Error, kLibraryOpenMessage, libname);
  try {
    return LoadChunk(library.handle(), chunkName, buffer, reads);
  } catch (Stop& stop) {
    stop.NameFile(libname);  // the reads below do not know it
    throw;
  }
}
