// The shell's ReadPtr, WritePtr and CA_FarRead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "loader/shell_streams.h"
#include "tests/support/test_platform.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/stop.h"
#include "tests/loader/temp_folder.h"

namespace {

// Each test starts from a fresh platform, so captured standard output and screen state begin
// empty.
class ByteStreams : public ::testing::Test {
 protected:
  void SetUp() override {
    StartTestPlatform();
  }
};

// `size` is what the block claims, which may be less than the bytes behind it; `offset` is where
// the next read or write goes.
Slot MemorySlot(uint8_t* bytes, uint32_t size, uint32_t offset = 0) {
  Slot slot;
  slot.far = FarPtr{bytes, size, offset};
  return slot;
}

TEST_F(ByteStreams, MemoryReadsGiveEachByteAndAdvanceTheOffsetOnly) {
  uint8_t bytes[] = {0x41, 0x80, 0xFF};
  Slot slot = MemorySlot(bytes, sizeof bytes);
  // A read looks only at the source part of the kind word, so 0x0404 reads memory just as
  // SRC_MEMORY does. Bytes come back as 0 to 255, never negative.
  EXPECT_EQ(shell::ReadPtr(slot, 0x0404), 65);
  EXPECT_EQ(shell::ReadPtr(slot, 0x0404), 128);
  EXPECT_EQ(shell::ReadPtr(slot, SRC_MEMORY), 255);
  // A read moves only the offset; the block and its size stay as they were.
  EXPECT_EQ(slot.far.offset, 3u);
  EXPECT_EQ(slot.far.block, bytes);
  EXPECT_EQ(slot.far.size, 3u);
}

TEST_F(ByteStreams, MemoryReadPastTheBlockOrSegmentGivesZero) {
  uint8_t bytes[4] = {9, 9, 9, 9};
  // The block claims two of the four bytes: the rest is not its to read.
  Slot slot = MemorySlot(bytes, 2);
  shell::ReadPtr(slot, SRC_MEMORY);
  shell::ReadPtr(slot, SRC_MEMORY);
  // A read past the claimed size gives 0 but still advances the offset, here from 2 to 3.
  EXPECT_EQ(shell::ReadPtr(slot, SRC_MEMORY), 0);
  EXPECT_EQ(slot.far.offset, 3u);

  // The offset starts at 0xFFFF: that byte reads, then the offset halts at 0x10000 and reads give
  // 0, although the buffer goes on.
  std::vector<uint8_t> segment(0x10000 + 16, 7);
  Slot last = MemorySlot(segment.data(), static_cast<uint32_t>(segment.size()), 0xFFFF);
  EXPECT_EQ(shell::ReadPtr(last, SRC_MEMORY), 7);
  EXPECT_EQ(shell::ReadPtr(last, SRC_MEMORY), 0) << "the segment ends at offset 0xFFFF";
  EXPECT_EQ(last.far.offset, 0x10000u) << "the offset stops at the segment's end";
}

TEST_F(ByteStreams, MemoryWritesChangeOneByteAndDropWhatFallsPastTheBlock) {
  uint8_t bytes[8] = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
  // Offset 1 with a claimed size of 4: writes land on indexes 1 to 3. The last three loop writes
  // fall past the block and are dropped, yet the offset still climbs to 7.
  Slot slot = MemorySlot(bytes, 4, 1);
  // A memory write returns 0, not the byte written.
  EXPECT_EQ(shell::WritePtr(slot, 0x11, 0x0404), 0);
  const uint8_t afterOne[8] = {0xAA, 0x11, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
  EXPECT_EQ(0, std::memcmp(bytes, afterOne, sizeof bytes));
  EXPECT_EQ(slot.far.offset, 2u);
  EXPECT_EQ(slot.far.block, bytes);

  for (uint8_t b = 0x22; b <= 0x66; b += 0x11) shell::WritePtr(slot, b, DEST_MEMORY);
  const uint8_t afterAll[8] = {0xAA, 0x11, 0x22, 0x33, 0xAA, 0xAA, 0xAA, 0xAA};
  EXPECT_EQ(0, std::memcmp(bytes, afterAll, sizeof bytes));
  EXPECT_EQ(slot.far.offset, 7u);
}

// A kind that names none of the cases reads 0 without moving and writes nothing.
TEST_F(ByteStreams, UnknownKindsDoNothing) {
  struct Row {
    const char* what;
    uint16_t type;
  };
  const Row reads[] = {
      {"no source bits", 0x0000}, {"handle and stream bits", 0x0003}, {"bit 3", 0x0008},
      {"all four bits", 0x000F},  {"only a destination", 0x0400},
  };
  for (const Row& row : reads) {
    uint8_t bytes[] = {0x5A};
    Slot slot = MemorySlot(bytes, 1);
    EXPECT_EQ(shell::ReadPtr(slot, row.type), 0) << row.what;
    EXPECT_EQ(slot.far.offset, 0u) << row.what;
  }
  const Row writes[] = {
      {"no destination bits", 0x0000}, {"handle and stream bits", 0x0300},
      {"memory and reserved bits", 0x0C00}, {"handle and reserved bits", 0x0900},
      {"all four bits", 0x0F00}, {"only a source", 0x0004},
  };
  for (const Row& row : writes) {
    uint8_t bytes[] = {0x5A};
    Slot slot = MemorySlot(bytes, 1);
    EXPECT_EQ(shell::WritePtr(slot, 0x33, row.type), 0) << row.what;
    EXPECT_EQ(bytes[0], 0x5A) << row.what;
    EXPECT_EQ(slot.far.offset, 0u) << row.what;
  }
  // Unknown kinds print nothing, unlike the refused handle kinds below.
  EXPECT_EQ(HeadlessStdout(), "");
}

TEST_F(ByteStreams, StreamsMoveOneCharacterAndReportTheEnd) {
  // WritePtr to a stream returns the byte it wrote. ReadPtr returns -1 only at the end, so a
  // stored 0xFF stays distinct from it.
  FILE* stream = std::tmpfile();
  ASSERT_NE(stream, nullptr);
  Slot slot;
  slot.stream = stream;
  EXPECT_EQ(shell::WritePtr(slot, 0x41, DEST_STREAM), 0x41);
  EXPECT_EQ(shell::WritePtr(slot, 0xFF, DEST_STREAM), 0xFF);
  std::rewind(stream);
  EXPECT_EQ(shell::ReadPtr(slot, SRC_STREAM), 0x41);
  EXPECT_EQ(shell::ReadPtr(slot, SRC_STREAM), 0xFF) << "a byte 0xFF is not the end";
  EXPECT_EQ(shell::ReadPtr(slot, SRC_STREAM), -1);
  std::fclose(stream);
}

// The handle kinds (and the reserved one) end the run with a line on standard output, exit
// code 0, the screen and the cursor shape left as they were.
TEST_F(ByteStreams, HandleKindsAreRefused) {
  struct Row {
    const char* what;
    bool read;
    uint16_t type;
  };
  const Row rows[] = {
      {"read from a handle", true, SRC_HANDLE},
      {"read with the word 0x0401", true, 0x0401},
      {"write to a handle", false, DEST_HANDLE},
      {"write to the reserved kind", false, DEST_RESERVED},
      {"write with the word 0x0804", false, 0x0804},
  };
  for (const Row& row : rows) {
    // Each row restarts the platform, puts an X at the top-left and hides the cursor, so a refusal
    // that cleared the screen or reset the cursor would show.
    StartTestPlatform();
    ConsolePrintRun("X");
    ConsoleCursorHidden();
    uint8_t bytes[] = {1};
    Slot slot = MemorySlot(bytes, 1);
    try {
      if (row.read)
        shell::ReadPtr(slot, row.type);
      else
        shell::WritePtr(slot, 0x42, row.type);
      ADD_FAILURE() << row.what << ": went on";
    } catch (const Stop& stop) {
      EXPECT_EQ(stop.kind(), StopKind::RefusedStream) << row.what;
      // Reads and writes alike carry the message naming WritePtr.
      EXPECT_EQ(stop.message(), "WritePtr - unsupported ptr type\n") << row.what;
    }
    EXPECT_EQ(HeadlessStdout(), "") << row.what << ": the streams print nothing themselves";
    EXPECT_EQ(ScreenCellChar(1, 1), 'X') << row.what << ": the screen was cleared";
    EXPECT_FALSE(ConsoleCursorVisible()) << row.what << ": the cursor was restored";
    // The refused write leaves the block's byte as it was.
    EXPECT_EQ(bytes[0], 1) << row.what;
  }
}

// Adds a 70,000-byte file, larger than one 64 KB segment, whose bytes are built from their index,
// so a read from the wrong place shows.
class FarRead : public ByteStreams {
 protected:
  void SetUp() override {
    ByteStreams::SetUp();
    folder = MakeTempFolder();
    ASSERT_FALSE(folder.path.empty());
    std::string bytes(70000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
    contents = bytes;
    path = WriteFile(folder, "big.bin", bytes);
  }
  void TearDown() override { RemoveTempFolder(folder); }

  TempFolder folder;
  std::string contents;
  std::string path;
};

TEST_F(FarRead, ReadsWholeLengthsAndReportsShortOnes) {
  struct Row {
    const char* what;
    int32_t length;
    uint32_t blockSize;
    int64_t skip;  // bytes of the file passed over first
    uint16_t expected;
  };
  // 1 means the whole length arrived. 0 means a short read: a block smaller than the length, or a
  // file that ends first (69,950 + 100 passes 70,000).
  const Row rows[] = {
      {"nothing asked", 0, 16, 0, 1},
      {"a few bytes", 10, 16, 0, 1},
      {"the largest read", 65535, 65535, 0, 1},
      {"more than the block holds", 20, 10, 0, 0},
      {"past the end of the file", 100, 100, 69950, 0},
  };
  for (const Row& row : rows) {
    const int handle = DosOpenRead(path.c_str());
    ASSERT_GE(handle, 0);
    DosSeekCurrent(handle, row.skip);
    // The block sits in a larger buffer whose tail must stay untouched.
    std::vector<uint8_t> buffer(row.blockSize + 32, 0xEE);
    const FarPtr block{buffer.data(), row.blockSize, 0};
    EXPECT_EQ(CA_FarRead(handle, block, row.length), row.expected) << row.what;
    DosClose(handle);
    // At most min(block size, length) bytes can be filled; after a full read they must match the
    // file from `skip` on.
    const size_t filled = std::min<size_t>(row.blockSize, static_cast<size_t>(row.length));
    if (row.expected == 1) {
      EXPECT_EQ(0, std::memcmp(buffer.data(), contents.data() + row.skip, filled)) << row.what;
    }
    // Whatever the result, nothing may be written past the claimed block size.
    for (size_t i = row.blockSize; i < buffer.size(); ++i) {
      ASSERT_EQ(buffer[i], 0xEE) << row.what << ": wrote past the block at " << i;
    }
  }
}

TEST_F(FarRead, ErrorsGiveZero) {
  uint8_t byte = 0;
  EXPECT_EQ(CA_FarRead(-1, FarPtr{&byte, 1, 0}, 1), 0) << "a handle that is not open";
}

TEST_F(FarRead, SixtyFourKilobytesOrMoreEndTheProgram) {
  // Lengths of 65,536 and more stop the program, and so does -1.
  for (const int32_t length : {65536, 70000, -1}) {
    const int handle = DosOpenRead(path.c_str());
    ASSERT_GE(handle, 0);
    std::vector<uint8_t> buffer(70000);
    std::string message;
    try {
      CA_FarRead(handle, FarPtr{buffer.data(), 70000, 0}, length);
    } catch (const Stop& stop) {
      message = stop.message();
    }
    DosClose(handle);
    EXPECT_EQ(message, "CA_FarRead doesn't support 64K reads yet!") << length;
  }
}

}  // namespace
