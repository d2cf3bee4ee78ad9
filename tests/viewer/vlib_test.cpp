// LoadVLIBFile over libraries made by our writer or by hand: what it loads, what it refuses,
// and the message of each refusal.
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "loader/byte_streams.h"
#include "tests/support/test_platform.h"
#include "tools/encode/vlib_writer.h"
#include "viewer/vlib.h"
#include "viewer_test_support.h"

namespace {

// Gives two bytes, low byte first, from the low 16 bits of `value`: 0x1234 gives 34h then 12h, the
// order of every 16-bit field in these hand-made libraries.
std::string Le16(uint32_t value) { return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)}; }
// Gives four bytes, low half first: 0x00010002 gives 02h 00h 01h 00h.
std::string Le32(uint32_t value) { return Le16(value & 0xFFFF) + Le16(value >> 16); }

// Overwrites bytes in place from `at`. A patch that lies inside the string keeps its length, so
// the directory and the data behind it stay where they were.
void Patch(std::string& bytes, size_t at, const std::string& with) { bytes.replace(at, with.size(), with); }

// Where entry `index` and its fields lie.
size_t EntryAt(size_t index) { return kVlibHeaderBytes + kVlibEntryBytes * index; }
// Byte offsets of the 32-bit fields inside one directory entry, as HandEntry lays it out: a
// 16-byte name, Offset at 16, Length at 20 and Size at 24, then a 16-bit zero.
constexpr size_t kOffsetField = 16;
constexpr size_t kLengthField = 20;
constexpr size_t kSizeField = 24;

// Builds a library with the writer. If the writer refuses, the test fails with the writer's
// reason, but whatever `library` holds is still returned, so the row runs on.
std::string Built(const std::vector<VlibChunk>& chunks) {
  std::string library;
  std::string problem;
  EXPECT_TRUE(VlibBuild(chunks, library, problem)) << problem;
  return library;
}

// The name is padded with NULs, or cut, to kVlibNameBytes, so a name of exactly that length has no
// NUL, which the 16-byte-name row needs.
std::string HandEntry(const std::string& name, uint32_t offset, uint32_t length, uint32_t size) {
  std::string field = name;
  field.resize(kVlibNameBytes, '\0');
  return field + Le32(offset) + Le32(length) + Le32(size) + Le16(0);
}

// In these libraries Offset 0 names the first byte after the directory. Each chunk there starts
// with a 10-byte header ("CUNK", a 32-bit field, a 16-bit compression), and Length counts that
// header, so 3 bytes of data take a Length of 13.
std::string HandLibrary(uint16_t version, const std::vector<std::string>& entries, const std::string& data) {
  std::string library = "VLIB" + Le16(version) + Le16(static_cast<uint32_t>(entries.size()));
  for (const std::string& entry : entries) library += entry;
  return library + data;
}

// Returns repeating text of exactly `size` bytes, usable as an LZSS chunk's content or to go just
// past a size limit.
std::string Prose(size_t size) {
  std::string text;
  while (text.size() < size) text += "Thanks for playing. Come back soon! ";
  text.resize(size);
  return text;
}

// One row of LoadsOrRefusesEachLibrary. A null `message` means the load returns, and then `result`
// and `loaded` are checked; otherwise the program must stop with `message` as its last line.
// `waits` is checked either way.
struct LibraryCase {
  const char* shows;
  std::string library;
  const char* chunkName;  // null: there is no library file at all
  uint16_t result;       // when it returns
  std::string loaded;    // the whole block, when it returns 1
  const char* message;   // when it ends the program instead
  bool waits;            // the two-second wait came before the end
};

class LoadVLIB : public ::testing::Test {
 protected:
  // Tests that load more than once start the platform again before each further load.
  void SetUp() override { StartTestPlatform(); }
  TempFolder folder;
};

std::vector<LibraryCase> Cases() {
  const std::string prose = Prose(5000);
  const std::string stored = Built({{"NOTES.TXT", "hello world", COMPRESS_NONE}});
  const std::string packed = Built({{"ENDSCN.SCN", prose, COMPRESS_LZSS}});
  // Rows whose name matches no entry, and most header refusals, come before the wait; rows that
  // find the entry and then fail on its data come after it. The folding row asks for '{' (7Bh)
  // where the entry holds '[' (5Bh); they differ only by 20h, as 'a' and 'A' do, and yet no match
  // is expected. The huge-Count row overwrites bytes 6 and 7, the entry count that follows "VLIB"
  // and the version.
  std::vector<LibraryCase> cases = {
      {"a stored chunk", stored, "NOTES.TXT", 1, "hello world", nullptr, true},
      {"an LZSS chunk", packed, "ENDSCN.SCN", 1, prose, nullptr, true},
      {"a name in small letters", packed, "endscn.scn", 1, prose, nullptr, true},
      {"only a-z fold: '{' is not '['", Built({{"A[B", "x", COMPRESS_NONE}}), "a{b", 0, "", nullptr, false},
      {"the last of two entries of one name",
       Built({{"SCREEN", "first", COMPRESS_NONE}, {"OTHER", "other", COMPRESS_NONE}, {"screen", "second", COMPRESS_LZSS}}),
       "Screen", 1, "second", nullptr, true},
      {"a name no entry bears", stored, "ORDER.TXT", 0, "", nullptr, false},
      {"a name that only begins like an entry's", stored, "NOTES.TXT2", 0, "", nullptr, false},
      {"an empty directory", HandLibrary(2, {}, ""), "NOTES.TXT", 0, "", nullptr, false},
      {"version 0 reads like 2", HandLibrary(0, {HandEntry("A", 0, 13, 3)}, "CUNK" + Le32(0) + Le16(0) + "abc"), "a",
       1, "abc", nullptr, true},
      {"a 16-byte name without its NUL",
       HandLibrary(2, {HandEntry("ABCDEFGHIJKLMNOP", 0, 12, 2)}, "CUNK" + Le32(0) + Le16(0) + "ok"),
       "abcdefghijklmnop", 1, "ok", nullptr, true},
      {"a missing library", "", nullptr, 0, "", "TXTVIEW ERROR : Error openning file.", false},
      {"version 3", HandLibrary(3, {}, ""), "A", 0, "", "Unsupported file version ", false},
      {"not a VLIB file", "VLIX" + stored.substr(4), "NOTES.TXT", 0, "", "TXTVIEW ERROR : Header on zk_vlib.", false},
      {"cut short in the file ID", "VL", "A", 0, "", "TXTVIEW ERROR : Error reading first header.", false},
      {"cut short in Version and Count", "VLIB\x02", "A", 0, "", "read error in LoadVLIBFile()", false},
      {"a directory cut short", stored.substr(0, EntryAt(0) + 20), "NOTES.TXT", 0, "",
       "TXTVIEW ERROR : Error reading second header.", false},
      {"a huge Count over a small file", HandLibrary(2, {HandEntry("A", 0, 13, 3)}, "").replace(6, 2, Le16(0xFFFF)),
       "A", 0, "", "TXTVIEW ERROR : Error reading second header.", false},
      {"an Offset past the end", std::string(stored).replace(EntryAt(0) + kOffsetField, 4, Le32(100000)), "NOTES.TXT",
       0, "", "LIB File - Unable to read Header!", false},
      {"a chunk header cut short", HandLibrary(2, {HandEntry("A", 0, 13, 3)}, std::string("CUNK\0", 5)), "A", 0, "",
       "LIB File - Unable to read Header!", false},
  };
  // In a one-entry library, EntryAt(1) is the first byte after the directory, where the chunk
  // header's ID lies; a bad ID stops before the wait.
  std::string badId = stored;
  Patch(badId, EntryAt(1), "CHNK");
  cases.push_back({"a chunk header that is not CUNK", badId, "NOTES.TXT", 0, "", "LIB File - BAD HeaderID!", false});
  // The 4-byte ID and the 4-byte field put the 16-bit compression at +8; compression 2 stops only
  // after the wait.
  std::string lzh = stored;
  Patch(lzh, EntryAt(1) + 8, Le16(COMPRESS_LZH));
  cases.push_back({"compression 2, after the wait", lzh, "NOTES.TXT", 0, "", "Unknown Chunk.Compression Type!", true});

  // Dropping the last 3 bytes leaves 8 of the 11 stored bytes: the load returns 0 quietly, after
  // the wait.
  cases.push_back({"stored data shorter than its Length", stored.substr(0, stored.size() - 3), "NOTES.TXT", 0, "",
                   nullptr, true});
  std::string longerThanSize = stored;
  // With Size at 5 under 11 stored bytes the load returns 0;
  // ABiggerBufferIsNotWrittenPastTheChunksSize shows that only 5 bytes get written.
  Patch(longerThanSize, EntryAt(0) + kSizeField, Le32(5));
  cases.push_back({"stored data longer than its Size", longerThanSize, "NOTES.TXT", 0, "", nullptr, true});
  std::string tooShortLength = stored;
  // A Length of 9 cannot hold the 10-byte chunk header.
  Patch(tooShortLength, EntryAt(0) + kLengthField, Le32(9));
  cases.push_back({"a Length too short for the chunk header", tooShortLength, "NOTES.TXT", 0, "", nullptr, true});
  std::string decodesPastSize = packed;
  // LZSS output is cut at Size: with Size 100, the 5000 bytes of prose stop at 100, yet the load
  // still returns 1, unlike the stored case.
  Patch(decodesPastSize, EntryAt(0) + kSizeField, Le32(100));
  cases.push_back({"an LZSS chunk decoding past its Size", decodesPastSize, "ENDSCN.SCN", 1, prose.substr(0, 100),
                   nullptr, true});
  // Flag 01: the literal 'A', then references read from the 0 bytes past the end of the file:
  // two of ring positions 0-2 (spaces) before the count of 6 runs out; the rest stays zero.
  cases.push_back({"LZSS data that runs out before its count",
                   HandLibrary(2, {HandEntry("END", 0, 16, 10)}, "CUNK" + Le32(0) + Le16(COMPRESS_LZSS) + "\x01" "A"),
                   "end", 1, std::string("A      \0\0\0", 10), nullptr, true});
  return cases;
}

TEST_F(LoadVLIB, LoadsOrRefusesEachLibrary) {
  // Each row writes its library to the same path and loads it. It then checks either the stop
  // (exit code 1, with the message as the last line) or the return, the loaded block and a silent
  // stdout.
  for (const LibraryCase& row : Cases()) {
    SCOPED_TRACE(row.shows);
    // Restarted for every row, so the stdout and delays of one row are not seen by the next.
    StartTestPlatform();
    const std::string path = folder.File("case.shl");
    // Removed first, so the missing-library row finds no file left over from the row before it.
    std::remove(path.c_str());
    if (row.chunkName != nullptr) WriteBytes(path, row.library);
    FarPtr buffer;
    // 99 matches no row's expected result, so a stop cannot pass for a return.
    uint16_t result = 99;
    // The missing-library row has no chunk name, so it asks for "A".
    const Ending ending = RunUntilEnd([&] { result = LoadVLIBFile(path.c_str(), row.chunkName ? row.chunkName : "A", buffer); });
    if (row.message != nullptr) {
      EXPECT_TRUE(ending.ended);
      EXPECT_EQ(ending.code, 1);
      EXPECT_EQ(ending.stopLine, std::string(row.message) + "\n");
    } else {
      EXPECT_FALSE(ending.ended) << HeadlessStdout();
      EXPECT_EQ(result, row.result);
      EXPECT_EQ(HeadlessStdout(), "");
      if (row.result == 1) {
        // A block that the load allocates has exactly the chunk's size.
        EXPECT_EQ(buffer.size, row.loaded.size());
        EXPECT_TRUE(FarBytes(buffer, buffer.size) == row.loaded);
      }
    }
    // Every row states whether the single 2000 ms wait came.
    EXPECT_EQ(HeadlessDelays(), row.waits ? std::vector<unsigned>{2000} : std::vector<unsigned>{});
  }
}

// 65535 bytes load into one block; one byte more stops with the FarRead message.
TEST_F(LoadVLIB, StoredChunksUpTo65535Bytes) {
  const std::string path = folder.File("big.shl");
  const std::string largest = Prose(65535);
  WriteBytes(path, Built({{"BIG", largest, COMPRESS_NONE}}));
  FarPtr buffer;
  EXPECT_EQ(LoadVLIBFile(path.c_str(), "BIG", buffer), 1);
  EXPECT_TRUE(FarBytes(buffer, 65535) == largest);

  // Restarted so that the stop below is the only ending recorded.
  StartTestPlatform();
  WriteBytes(path, Built({{"BIG", largest + "!", COMPRESS_NONE}}));
  FarPtr tooBig;
  const Ending ending = RunUntilEnd([&] { LoadVLIBFile(path.c_str(), "BIG", tooBig); });
  EXPECT_TRUE(ending.ended);
  EXPECT_EQ(ending.code, 1);
  EXPECT_EQ(ending.stopLine, "FarRead doesn't support 64K reads yet!\n");
}

// A buffer that is already given is filled in place: the 16 '#' bytes after the chunk stay, and no
// wait happens, unlike the rows of Cases, which pass an empty FarPtr.
TEST_F(LoadVLIB, ACallersBufferIsFilledToTheChunksSizeWithoutWaiting) {
  const std::string prose = Prose(3000);
  const std::string path = folder.File("lib.shl");
  WriteBytes(path, Built({{"TEXT", "hello world", COMPRESS_NONE}, {"PACKED", prose, COMPRESS_LZSS}}));
  for (const char* name : {"TEXT", "PACKED"}) {
    SCOPED_TRACE(name);
    const std::string expected = std::string(name) == "TEXT" ? std::string("hello world") : prose;
    FarPtr buffer = FarFromBytes(std::string(expected.size() + 16, '#'));
    EXPECT_EQ(LoadVLIBFile(path.c_str(), name, buffer), 1);
    EXPECT_TRUE(FarBytes(buffer, static_cast<uint32_t>(expected.size())) == expected);
    EXPECT_EQ(FarBytes(FarOffsetBy(buffer, static_cast<uint32_t>(expected.size())), 16), std::string(16, '#'));
  }
  EXPECT_TRUE(HeadlessDelays().empty());
}

TEST_F(LoadVLIB, ABiggerBufferIsNotWrittenPastTheChunksSize) {
  const std::string prose = Prose(3000);
  std::string library = Built({{"TEXT", "hello world", COMPRESS_NONE}, {"PACKED", prose, COMPRESS_LZSS}});
  // Sizes are patched below the data: TEXT to 5 of its 11 bytes and PACKED to 100 of its 3000.
  // Both loads write only Size bytes into the 200-byte buffer, but the stored one returns 0 while
  // the LZSS one returns 1.
  Patch(library, EntryAt(0) + kSizeField, Le32(5));
  Patch(library, EntryAt(1) + kSizeField, Le32(100));
  const std::string path = folder.File("lib.shl");
  WriteBytes(path, library);
  struct Bounded {
    const char* chunk;
    uint16_t result;
    std::string loaded;
  };
  const Bounded cases[] = {{"TEXT", 0, "hello"}, {"PACKED", 1, prose.substr(0, 100)}};
  for (const Bounded& row : cases) {
    SCOPED_TRACE(row.chunk);
    FarPtr buffer = FarFromBytes(std::string(200, '#'));
    EXPECT_EQ(LoadVLIBFile(path.c_str(), row.chunk, buffer), row.result);
    EXPECT_EQ(FarBytes(buffer, 200), row.loaded + std::string(200 - row.loaded.size(), '#'));
  }
}

TEST_F(LoadVLIB, NoFarMemoryForTheChunk) {
  const std::string path = folder.File("lib.shl");
  WriteBytes(path, Built({{"SCREEN", Prose(4007), COMPRESS_NONE}}));
  // A 4000-byte far heap cannot hold the 4007-byte chunk; the stop comes after the wait.
  FarHeapSetSize(4000);
  FarPtr buffer;
  const Ending ending = RunUntilEnd([&] { LoadVLIBFile(path.c_str(), "SCREEN", buffer); });
  EXPECT_TRUE(ending.ended);
  EXPECT_EQ(ending.code, 1);
  EXPECT_EQ(ending.stopLine, "Can't get memory\n");
  EXPECT_EQ(HeadlessDelays(), std::vector<unsigned>{2000});
}

TEST_F(LoadVLIB, TheIndependentLibrary) {
  struct Expected {
    const char* chunk;
    const char* file;
  };
  const Expected expected[] = {
      {"ENDSCN.SCN", "vlib/endscn.scn.expected"},  // the LZSS entry, after the stored "endscn.scn"
      {"NOTES.TXT", "vlib/notes.txt.expected"},
      {"RAMP.BIN", "vlib/ramp.bin.expected"},
  };
  // Each chunk of this separately built library must match its expected file byte for byte.
  const std::string library = VectorPath("vlib/LAST.SHL");
  for (const Expected& row : expected) {
    SCOPED_TRACE(row.chunk);
    std::string bytes;
    // Both reads go into `bytes`, so it ends up holding the expected file; the first read only
    // checks that the library is there.
    if (!ReadBytes(library, bytes) || !ReadBytes(VectorPath(row.file), bytes))
      GTEST_FAIL() << "vectors missing in " << SHELL_VECTORS_DIR;
    // Restarted for every chunk, like the rows of Cases.
    StartTestPlatform();
    FarPtr buffer;
    EXPECT_EQ(LoadVLIBFile(library.c_str(), row.chunk, buffer), 1);
    EXPECT_EQ(buffer.size, bytes.size());
    EXPECT_TRUE(FarBytes(buffer, buffer.size) == bytes);
  }
}

}  // namespace
