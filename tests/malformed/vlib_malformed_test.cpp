// Resource libraries that lie or are cut short, through LoadVLIBFile with a null buffer, as the
// viewer calls it: each row gives the result or the message that ends the program, and what
// the chunk's block must hold.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/test_platform.h"
#include "platform/farheap.h"
#include "tests/malformed/malformed_support.h"
#include "tools/encode/lzss_encoder.h"
#include "viewer/vlib.h"

namespace {

constexpr uint16_t kStored = 0;
constexpr uint16_t kLzss = 1;

std::string Header(uint16_t version, uint16_t count) { return "VLIB" + Little16(version) + Little16(count); }

std::string Entry(const std::string& name, uint32_t offset, uint32_t length, uint32_t size) {
  std::string bytes = name;
  bytes.resize(16, '\0');
  return bytes + Little32(offset) + Little32(length) + Little32(size) + std::string(2, '\0');
}

std::string ChunkHeader(uint16_t compression, const std::string& id = "CUNK") {
  return id + std::string(4, '\0') + Little16(compression);
}

// A library of one entry, "SCREEN", whose chunk follows the directory at Offset 0.
std::string OneChunk(uint16_t compression, const std::string& data, uint32_t length, uint32_t size) {
  return Header(2, 1) + Entry("SCREEN", 0, length, size) + ChunkHeader(compression) + data;
}

uint32_t Sized(const std::string& bytes) { return static_cast<uint32_t>(bytes.size()); }

struct VlibRow {
  const char* name;
  std::string library;
  uint16_t result;            // when the call returns
  std::string fatalMessage;   // set when the row ends the program
  uint32_t blockSize;         // the chunk's block, when one was allocated
  std::string blockStart;     // the block begins with these bytes
};

std::vector<VlibRow> Rows() {
  const std::string data = "stored chunk bytes";
  const std::string raw = std::string(300, 'a') + "the screen's text" + std::string(200, ' ');
  const std::string packed = LZSSEncode(raw);
  const std::string good = OneChunk(kStored, data, 10 + Sized(data), Sized(data));
  std::vector<VlibRow> rows = {
      {"whole library", good, 1, "", Sized(data), data},
      {"file of two bytes", "VL", 0, "TXTVIEW ERROR : Error reading first header.", 0, ""},
      {"wrong magic", "VLIX" + good.substr(4), 0, "TXTVIEW ERROR : Header on zk_vlib.", 0, ""},
      {"header cut after Version", "VLIB" + Little16(2), 0, "read error in LoadVLIBFile()", 0, ""},
      {"Version 3", Header(3, 1) + good.substr(8), 0, "Unsupported file version ", 0, ""},
      {"Count 0", Header(2, 0), 0, "", 0, ""},
      {"huge Count", Header(2, 0xFFFF) + good.substr(8), 0, "TXTVIEW ERROR : Error reading second header.", 0, ""},
      {"directory cut inside an entry", good.substr(0, 8 + 20), 0, "TXTVIEW ERROR : Error reading second header.",
       0, ""},
      {"Offset past the end of the file",
       Header(2, 1) + Entry("SCREEN", 1000, 10 + Sized(data), Sized(data)) + ChunkHeader(kStored) + data, 0,
       "LIB File - Unable to read Header!", 0, ""},
      {"Offset near 4 GB",
       Header(2, 1) + Entry("SCREEN", 0xFFFFFFF0u, 10 + Sized(data), Sized(data)) + ChunkHeader(kStored) + data,
       0, "LIB File - Unable to read Header!", 0, ""},
      {"chunk header cut short", good.substr(0, 8 + 30 + 6), 0, "LIB File - Unable to read Header!", 0, ""},
      {"bad HeaderID", Header(2, 1) + Entry("SCREEN", 0, 10 + Sized(data), Sized(data)) +
                           ChunkHeader(kStored, "CUNX") + data,
       0, "LIB File - BAD HeaderID!", 0, ""},
      {"unknown Compression", OneChunk(2, data, 10 + Sized(data), Sized(data)), 0,
       "Unknown Chunk.Compression Type!", 0, ""},
      {"Size 0", OneChunk(kStored, data, 10 + Sized(data), 0), 0, "Can't get memory", 0, ""},
      {"Size beyond the far heap", OneChunk(kStored, data, 10 + Sized(data), 0x7FFFFFFFu), 0, "Can't get memory",
       0, ""},
      // A Length too small for the chunk's own header: nothing to load.
      {"Length below 10", OneChunk(kStored, data, 4, Sized(data)), 0, "", Sized(data), std::string(Sized(data), '\0')},
      {"Length exactly 10", OneChunk(kStored, data, 10, Sized(data)), 1, "", Sized(data),
       std::string(Sized(data), '\0')},
      // The block holds Size bytes and no more; the read cannot be whole.
      {"stored chunk longer than Size", OneChunk(kStored, data, 10 + Sized(data), 5), 0, "", 5, data.substr(0, 5)},
      {"stored chunk longer than the file", OneChunk(kStored, data, 10 + Sized(data) + 50, Sized(data) + 50), 0, "",
       Sized(data) + 50, data},
      {"stored chunk of 65536 bytes", OneChunk(kStored, std::string(0x10000, 's'), 10 + 0x10000, 0x10000), 0,
       "FarRead doesn't support 64K reads yet!", 0, ""},
      {"LZSS chunk", OneChunk(kLzss, packed, 10 + Sized(packed), Sized(raw)), 1, "", Sized(raw), raw},
      // The stream's bytes run out before Length says: the handle gives zeros, and decoding
      // goes on to the block's end.
      {"LZSS chunk whose data runs out", OneChunk(kLzss, packed, 10 + Sized(packed) + 100, Sized(raw) + 40), 1, "",
       Sized(raw) + 40, raw},
      // Decoding stops at the block's end.
      {"LZSS chunk longer than Size", OneChunk(kLzss, packed, 10 + Sized(packed), 100), 1, "", 100,
       raw.substr(0, 100)},
  };
  return rows;
}

// Each row twice: as the viewer reads a chunk, a byte at a time, and as the kit does, in one
// read decoded from memory; both end alike.
TEST(VlibMalformed, EachRowLoadsOrEndsAsItsBehaviourSays) {
  CaseFolder folder;
  ASSERT_FALSE(folder.path.empty());
  const std::pair<const char*, ChunkReads> modes[] = {{"byte by byte", ChunkReads::ByteByByte},
                                                      {"in one read", ChunkReads::Whole}};
  for (const auto& [modeName, reads] : modes) {
    for (const VlibRow& row : Rows()) {
      SCOPED_TRACE(std::string(row.name) + ", " + modeName);
      StartTestPlatform();
      const std::string path = WriteCaseFile(folder, "LAST.SHL", row.library);
      FarPtr block;
      uint16_t result = 0;
      const Ending ending = RunToEnd([&] { result = LoadVLIBFile(path.c_str(), "screen", block, reads); });

      EXPECT_EQ(ending.fatalMessage, row.fatalMessage);
      if (!row.fatalMessage.empty()) {
        EXPECT_FALSE(ending.returned);
        continue;
      }
      ASSERT_TRUE(ending.returned);
      EXPECT_EQ(result, row.result);
      if (row.blockSize == 0) {
        EXPECT_TRUE(FarIsNull(block));
        continue;
      }
      ASSERT_EQ(block.size, row.blockSize);
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.block), row.blockStart.size()), row.blockStart);
    }
  }
}

// The chunk's block is allocated, after the two-second wait, before the compression is looked
// at; a caller's own block skips both.
TEST(VlibMalformed, UnknownCompressionIsRefusedOnlyAfterTheWait) {
  CaseFolder folder;
  const std::string path = WriteCaseFile(folder, "LAST.SHL", OneChunk(2, "xy", 12, 2));
  StartTestPlatform();
  FarPtr block;
  const Ending ending = RunToEnd([&] { LoadVLIBFile(path.c_str(), "SCREEN", block); });
  EXPECT_EQ(ending.fatalMessage, "Unknown Chunk.Compression Type!");
  EXPECT_EQ(HeadlessDelays(), std::vector<unsigned>{2000});
  EXPECT_FALSE(FarIsNull(block));

  StartTestPlatform();
  FarPtr own = FarMalloc(2);
  const Ending withOwn = RunToEnd([&] { LoadVLIBFile(path.c_str(), "SCREEN", own); });
  EXPECT_EQ(withOwn.fatalMessage, "Unknown Chunk.Compression Type!");
  EXPECT_TRUE(HeadlessDelays().empty());
}

// A caller's block takes nothing beyond the entry's Size, and an LZSS chunk of Size 0 writes
// nothing at all.
TEST(VlibMalformed, CallersBlockTakesOnlySize) {
  CaseFolder folder;
  const std::string packed = LZSSEncode(std::string(40, 'z'));
  struct Case {
    const char* name;
    uint16_t compression;
    std::string data;
    uint32_t size;
    uint16_t result;
  };
  const Case cases[] = {{"LZSS chunk of Size 0", kLzss, packed, 0, 1},
                        {"LZSS chunk of Size 3", kLzss, packed, 3, 1},
                        {"stored chunk of Size 3", kStored, std::string(40, 'z'), 3, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path =
        WriteCaseFile(folder, "LAST.SHL", OneChunk(c.compression, c.data, 10 + Sized(c.data), c.size));
    StartTestPlatform();
    FarPtr own = FarMalloc(8);
    std::memset(own.block, 0xAA, own.size);
    uint16_t result = 9;
    const Ending ending = RunToEnd([&] { result = LoadVLIBFile(path.c_str(), "SCREEN", own); });
    ASSERT_TRUE(ending.returned) << ending.fatalMessage;
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(own.block), 8),
              std::string(c.size, 'z') + std::string(8 - c.size, '\xAA'));
  }
}

}  // namespace

namespace {

// A library that is no regular file is one that cannot be opened, refused at once.
TEST(VlibMalformed, ALibraryThatIsNoRegularFileCannotBeOpened) {
  const std::pair<const char*, OddKind> kinds[] = {
      {"FIFO", OddKind::Fifo}, {"folder", OddKind::Folder}, {"link to a terminal", OddKind::TerminalLink}};
  for (const auto& [name, kind] : kinds) {
    SCOPED_TRACE(name);
    CaseFolder folder;
    const OddFile odd(folder, "LAST.SHL", kind);
    const std::string path = folder.path + "/LAST.SHL";
    const int code = RunInChild([&] {
      StartTestPlatform();
      FarPtr block;
      const Ending ending = RunToEnd([&] { LoadVLIBFile(path.c_str(), "SCREEN", block); });
      return ending.fatalMessage == "TXTVIEW ERROR : Error openning file." ? 0 : 1;
    });
    EXPECT_EQ(code, 0);
  }
}

}  // namespace
