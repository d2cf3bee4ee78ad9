// BLoad over files written to a temporary folder: results, blocks and messages.
#include <gtest/gtest.h>

#include <vector>

#include "loader/bload.h"
#include "tests/support/test_platform.h"
#include "platform/stop.h"
#include "tests/loader/temp_folder.h"
#include "tests/loader/test_data.h"
#include "tools/encode/lzh_encoder.h"

namespace {

// Writes `value` as `bytes` bytes, least significant first, the order of the CMP1 header's fields.
std::string Little(uint32_t value, unsigned bytes) {
  std::string out;
  for (unsigned n = 0; n < bytes; ++n) out.push_back(static_cast<char>((value >> (8 * n)) & 0xFF));
  return out;
}

// Builds a CMP1 file by hand: the tag, a 2-byte type, the 4-byte decoded length, the 4-byte
// compressed length, then the data unchanged. That is 4 + 2 + 4 + 4 = 14 header bytes, which is
// why packed.substr(14) below is the encoder's bare stream.
std::string Cmp1(uint16_t type, uint32_t length, uint32_t compressedLength, const std::string& data) {
  return "CMP1" + Little(type, 2) + Little(length, 4) + Little(compressedLength, 4) + data;
}

// BLoad's stops are compared to these texts character for character, so any change to its wording
// has to be made here as well.
const char kUnsupported[] = "BLoad() - Unrecognized/Supported compression";
const char kNoMemory[] = "Can't get memory!";
const char kTooLarge[] = "CA_FarRead doesn't support 64K reads yet!";
const char kRefused[] = "WritePtr - unsupported ptr type\n";

// One case for BLoad. A row with neither `fatal` nor `stdoutText` set must return `expected`,
// where 0 means a load that failed without stopping.
struct Row {
  const char* what;
  std::string bytes{};           // the file's contents
  uint32_t expected = 0;         // BLoad's result
  std::string loaded{};          // the block's contents when the result is not 0
  const char* fatal = "";        // the message of the error stop, when the load stops
  const char* stdoutText = "";   // the message of the refusal of a handle source, when it stops so
  uint32_t heapSize = 0;         // 0: the default far heap
  const char* writtenAs = "DATA.SHL";
  const char* askedFor = "DATA.SHL";
  bool exists = true;
};

class BLoadFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = MakeTempFolder();
    ASSERT_FALSE(folder.path.empty());
  }
  void TearDown() override {
    RemoveTempFolder(folder);
    FarHeapSetSize(kDefaultFarHeapBytes);  // the blocks BLoad handed over, as the program's end would
  }

  // Each row starts from a fresh platform and an emptied folder, so no row sees another's files or
  // captured output.
  void Check(const Row& row) {
    StartTestPlatform();
    std::filesystem::remove_all(folder.path);
    std::filesystem::create_directory(folder.path);
    if (row.exists) WriteFile(folder, row.writtenAs, row.bytes);
    // The heap is resized before heapBefore is read, so the checks below measure only what BLoad
    // itself keeps.
    if (row.heapSize != 0) FarHeapSetSize(row.heapSize);
    const uint32_t heapBefore = FarCoreLeft();
    const std::string path = (folder.path / row.askedFor).string();

    FarPtr result;
    uint32_t got = 0;
    bool ended = false;
    try {
      got = BLoad(path.c_str(), result);
    } catch (const Stop& stop) {
      ended = true;
      // A non-empty stdoutText marks the stream layer's refusal; any other stop must be the error
      // kind.
      const bool refused = row.stdoutText[0] != '\0';
      EXPECT_EQ(stop.kind(), refused ? StopKind::RefusedStream : StopKind::Error) << row.what;
      EXPECT_EQ(stop.message(), refused ? row.stdoutText : row.fatal) << row.what;
      EXPECT_EQ(stop.file(), path) << row.what << ": the stop names the file";
    }
    const bool endsProgram = row.fatal[0] != '\0' || row.stdoutText[0] != '\0';
    EXPECT_EQ(ended, endsProgram) << row.what;
    EXPECT_EQ(HeadlessStdout(), "") << row.what << ": the loader prints nothing itself";
    if (endsProgram) {
      // After a stop the heap must be back where it started, apart from a result block BLoad may
      // already have set; every buffer taken while decoding must have been given back.
      EXPECT_EQ(FarCoreLeft() + (FarIsNull(result) ? 0 : result.size), heapBefore)
          << row.what << ": nothing but the result block is kept after a stop";
      return;
    }

    EXPECT_EQ(got, row.expected) << row.what;
    // A 0 result makes no claim about the block, only that the load failed quietly.
    if (row.expected == 0) return;
    ASSERT_FALSE(FarIsNull(result)) << row.what;
    EXPECT_EQ(result.size, row.expected) << row.what << ": the block is exactly the loaded length";
    EXPECT_TRUE(std::string(reinterpret_cast<const char*>(result.block), result.size) == row.loaded) << row.what;
    EXPECT_EQ(heapBefore - FarCoreLeft(), row.expected) << row.what << ": only the result block stays allocated";
  }

  TempFolder folder;
};

TEST_F(BLoadFiles, ResultsAndMessages) {
  // The sample text and its CMP1 file serve several rows; packedStream is reused behind a forged
  // header that claims more compressed data than the file holds.
  const std::string text = SampleText(5000);
  const std::string packed = LzhMakeCmp1File(text);
  const std::string packedStream = packed.substr(14);
  const uint32_t packedSize = static_cast<uint32_t>(packed.size());
  const std::string stored65535 = RandomBytes(65535, 21);
  const std::string stored40000 = SampleText(40000, 22);
  const std::string text65536 = SampleText(65536, 23);

  // The low-memory rows probe one threshold. With 5000 + 2 * packedSize bytes of far heap the file
  // is decoded from a copy; with one byte less it is decoded from the file handle, which the
  // shell's streams refuse. For type 0 the copy is still tried, so 5 + 10 bytes runs out of memory
  // before the type is rejected.
  std::vector<Row> rows = {
      {.what = "stored", .bytes = "Hello, shell.\r\n", .expected = 15, .loaded = "Hello, shell.\r\n"},
      {.what = "\"CMP1\" LZH", .bytes = packed, .expected = 5000, .loaded = text},
      {.what = "\"COMP\" is never decoded", .bytes = "COMP" + Little(100, 4) + "data", .fatal = kUnsupported},
      {.what = "\"COMP\" whose length cannot be allocated", .bytes = "COMP" + Little(0, 4) + "data"},
      {.what = "one byte is stored", .bytes = "C", .expected = 1, .loaded = "C"},
      {.what = "two bytes are stored", .bytes = "CM", .expected = 2, .loaded = "CM"},
      {.what = "three bytes are stored", .bytes = "CMP", .expected = 3, .loaded = "CMP"},
      {.what = "\"cmp1\" in small letters is stored",
       .bytes = "cmp1" + Little(2, 2) + Little(9, 4),
       .expected = 10,
       .loaded = "cmp1" + Little(2, 2) + Little(9, 4)},
      {.what = "stored, 65,535 bytes", .bytes = stored65535, .expected = 65535, .loaded = stored65535},
      {.what = "stored, 65,536 bytes", .bytes = std::string(65536, 'x'), .fatal = kTooLarge},
      {.what = "stored, more than 32,767 bytes", .bytes = stored40000, .expected = 40000, .loaded = stored40000},
      {.what = "stored and empty", .bytes = "", .fatal = kNoMemory},
      {.what = "\"CMP1\" of length 0", .bytes = Cmp1(2, 0, 1, "\x09")},
      {.what = "\"CMP1\" of type 0 is not taken as stored", .bytes = Cmp1(0, 5, 5, "hello"), .fatal = kUnsupported},
      {.what = "\"CMP1\" of type 1", .bytes = Cmp1(1, 5, 5, "hello"), .fatal = kUnsupported},
      {.what = "\"CMP1\" header cut inside the length: the rest reads as 0",
       .bytes = std::string("CMP1\x02\x00\x01", 7),
       .expected = 1,
       .loaded = "8"},
      {.what = "\"CMP1\" header cut inside the type", .bytes = "CMP1\x02"},
      {.what = "\"CMP1\" claiming more data than the file holds",
       .bytes = Cmp1(2, 5000, 0xFFFFFFFF, packedStream),
       .expected = 5000,
       .loaded = text},
      {.what = "\"CMP1\" of 65,536 bytes fills one segment",
       .bytes = LzhMakeCmp1File(text65536),
       .expected = 65536,
       .loaded = text65536},
      {.what = "\"CMP1\" longer than one segment", .bytes = Cmp1(2, 70000, 1, "\x09")},
      {.what = "\"CMP1\" longer than far memory", .bytes = Cmp1(2, 0x40000000, 1, "\x09")},
      {.what = "missing file", .exists = false},
      {.what = "names ignore letter case",
       .bytes = "menu",
       .expected = 4,
       .loaded = "menu",
       .writtenAs = "menu.shl",
       .askedFor = "MENU.SHL"},
      {.what = "low far memory: decoded from the handle, which the shell refuses",
       .bytes = packed,
       .stdoutText = kRefused,
       .heapSize = 5000 + 2 * packedSize - 1},
      {.what = "just enough far memory: decoded from a copy",
       .bytes = packed,
       .expected = 5000,
       .loaded = text,
       .heapSize = 5000 + 2 * packedSize},
      {.what = "low far memory, type 0: the copy is still tried",
       .bytes = Cmp1(0, 5, 5, "hello"),
       .fatal = kNoMemory,
       .heapSize = 5 + 10},
      {.what = "low far memory, stored", .bytes = std::string(200, 's'), .fatal = kNoMemory, .heapSize = 100},
  };
  // Each row is checked in turn; a failed expectation names the row through `what`.
  for (const Row& row : rows) Check(row);
}

// For a stored file the caller's non-null block is filled in place: no new block is taken and the
// heap is unchanged.
TEST_F(BLoadFiles, StoredFileIntoTheCallersBlock) {
  StartTestPlatform();
  const std::string path = WriteFile(folder, "TEN.BIN", "0123456789");

  FarPtr roomy = FarMalloc(100);
  const uint32_t heapBefore = FarCoreLeft();
  FarPtr slot = roomy;
  EXPECT_EQ(BLoad(path.c_str(), slot), 10u);
  EXPECT_EQ(slot.block, roomy.block) << "no new block";
  EXPECT_EQ(FarCoreLeft(), heapBefore);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(roomy.block), 10), "0123456789");

  // A block too small for the file: the read comes up short and stays inside the block.
  std::vector<uint8_t> buffer(16, 0xEE);
  // The slot claims 4 of the 16 bytes, so any write past its claimed size would show in the 0xEE
  // tail.
  FarPtr small{buffer.data(), 4, 0};
  // A short read gives 0 even though the first 4 bytes were filled.
  EXPECT_EQ(BLoad(path.c_str(), small), 0u);
  EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 4), "0123");
  for (size_t i = 4; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], 0xEE) << i;
}

TEST_F(BLoadFiles, FileHelpers) {
  StartTestPlatform();
  // Written in mixed case and asked for in capitals, so both helpers must find names regardless of
  // letter case.
  const std::string path = WriteFile(folder, "Name.Dat", std::string(40000, 'n'));
  const std::string otherCase = (folder.path / "NAME.DAT").string();
  EXPECT_EQ(FileLengthByName(otherCase.c_str()), 40000u);
  // A missing file gives a length of 0, not a stop.
  EXPECT_EQ(FileLengthByName((folder.path / "none").c_str()), 0u);

  FarPtr slot;
  // LoadWholeFile reports success as 1 and sizes the new block to the file exactly; for a missing
  // file it gives 0 and leaves the slot null.
  EXPECT_EQ(LoadWholeFile(otherCase.c_str(), slot), 1);
  EXPECT_EQ(slot.size, 40000u);
  FarPtr missing;
  EXPECT_EQ(LoadWholeFile((folder.path / "none").c_str(), missing), 0);
  EXPECT_TRUE(FarIsNull(missing));
}

}  // namespace
