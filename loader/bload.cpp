// BLoad: one data file, stored or LZH-compressed behind a "CMP1" header, into one far block.
#include "loader/bload.h"

#include <cstring>

#include "loader/byte_streams.h"
#include "loader/little_endian.h"
#include "loader/shell_streams.h"
#include "loader/loader_messages.h"
#include "loader/lzh.h"
#include "platform/files.h"
#include "platform/stop.h"

namespace {

struct CompressedFileHeader {
  uint16_t CompressionType = 0;
  uint32_t UncompressedLength = 0;
  uint32_t CompressedLength = 0;
};

constexpr uint32_t kCmp1DataOffset = 14;
constexpr uint32_t kCompDataOffset = 8;
// A memory destination advances within one 64 KB segment, and a new block starts at its
// offset 0: more than this cannot be delivered in one block.
constexpr uint32_t kLargestResult = 0x10000;

// Fields that a short file does not supply stay 0: the bytes are cleared before the read.
void ReadCmp1Header(int handle, CompressedFileHeader& header) {
  uint8_t bytes[10] = {};
  DosRead(handle, bytes, sizeof bytes);
  header.CompressionType = LittleEndian16(bytes);
  header.UncompressedLength = LittleEndian32(bytes + 2);
  header.CompressedLength = LittleEndian32(bytes + 6);
}

void ReadCompHeader(int handle, CompressedFileHeader& header) {
  uint8_t bytes[4] = {};
  DosRead(handle, bytes, sizeof bytes);
  header.UncompressedLength = LittleEndian32(bytes);
  header.CompressionType = COMPRESS_LZSS;
}

// The result block of a compressed file; null when it cannot be had.
FarPtr AllocateResult(uint32_t length) {
  if (length > kLargestResult) return FarPtr{};
  return FarMalloc(length);
}

Slot MemorySlot(const FarPtr& at) {
  Slot slot;
  slot.far = at;
  return slot;
}

Slot HandleSlot(int handle) {
  Slot slot;
  slot.handle = handle;
  return slot;
}

// The far copy of a compressed file, released however the load ends.
class FileCopy {
 public:
  FileCopy() = default;
  FileCopy(const FileCopy&) = delete;
  FileCopy& operator=(const FileCopy&) = delete;
  ~FileCopy() {
    if (!FarIsNull(block)) FarFree(block);
  }
  FarPtr block;
};

}  // namespace

uint32_t FileLengthByName(const char* fileName) {
  const int handle = DosOpenRead(fileName);
  if (handle < 0) return 0;
  const int64_t length = DosFileLength(handle);
  DosClose(handle);
  return length < 0 ? 0 : static_cast<uint32_t>(length);
}

uint16_t LoadWholeFile(const char* fileName, FarPtr& slot) {
  const DosOpenFile file(fileName);
  if (file.handle() < 0) return 0;
  const int64_t measured = DosFileLength(file.handle());
  const uint32_t length = measured < 0 ? 0 : static_cast<uint32_t>(measured);
  if (FarIsNull(slot)) {
    slot = FarMalloc(length);
    if (FarIsNull(slot)) throw Stop(StopKind::Error, kNoMemoryMessage, fileName);
  }
  return CA_FarRead(file.handle(), slot, static_cast<int32_t>(length));
}

namespace {

uint32_t LoadFile(const char* fileName, FarPtr& result) {
  CompressedFileHeader header;
  FileCopy fileCopy;
  bool compressed = false;
  uint32_t sourceLength = 0;
  uint32_t dataOffset = 0;
  uint32_t loaded = 0;

  const DosOpenFile file(fileName);
  const int handle = file.handle();
  if (handle < 0) return 0;

  // A file shorter than four bytes leaves the magic cleared, which matches neither header.
  char magic[4] = {};
  DosRead(handle, magic, sizeof magic);

  const bool olderHeader = std::memcmp(magic, "COMP", 4) == 0;
  if (olderHeader || std::memcmp(magic, "CMP1", 4) == 0) {
    compressed = true;
    sourceLength = FileLengthByName(fileName);
    if (olderHeader) {
      ReadCompHeader(handle, header);
      dataOffset = kCompDataOffset;
    } else {
      ReadCmp1Header(handle, header);
      dataOffset = kCmp1DataOffset;
    }
    result = AllocateResult(header.UncompressedLength);
    if (FarIsNull(result)) return 0;
  } else {
    loaded = FileLengthByName(fileName);
  }

  if (compressed) {
    loaded = header.UncompressedLength;
    const bool fromMemory = FarCoreLeft() >= static_cast<uint32_t>(2u * sourceLength) ||
                            header.CompressionType == COMPRESS_NONE;
    if (fromMemory) {
      if (LoadWholeFile(fileName, fileCopy.block) == 0) return 0;
      if (header.CompressionType != COMPRESS_LZH) throw Stop(StopKind::Error, kUnknownCompressionMessage, fileName);
      // The header's count is not trusted: the decoder takes no byte beyond the copy's end.
      const uint32_t available = fileCopy.block.size > dataOffset ? fileCopy.block.size - dataOffset : 0;
      const uint32_t compressedLength =
          header.CompressedLength < available ? header.CompressedLength : available;
      LZHDecompress(MemorySlot(FarOffsetBy(fileCopy.block, dataOffset)), MemorySlot(result),
                    header.UncompressedLength, compressedLength, SRC_MEMORY | DEST_MEMORY, kShellStreams);
    } else {
      if (header.CompressionType != COMPRESS_LZH) throw Stop(StopKind::Error, kUnknownCompressionMessage, fileName);
      // The handle sits just past the header. The shell's ReadPtr refuses handles, so this
      // ends the program unless there is nothing to read.
      LZHDecompress(HandleSlot(handle), MemorySlot(result), header.UncompressedLength, header.CompressedLength,
                    SRC_HANDLE | DEST_MEMORY, kShellStreams);
    }
  } else if (LoadWholeFile(fileName, result) == 0) {
    return 0;
  }
  return loaded;
}

}  // namespace

uint32_t BLoad(const char* fileName, FarPtr& result) {
  try {
    return LoadFile(fileName, result);
  } catch (Stop& stop) {
    stop.NameFile(fileName);  // the far read and the streams below do not know it
    throw;
  }
}
