// The viewer's byte streams and far read, each kind of source and destination, and the kinds
// it refuses.
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "loader/byte_streams.h"
#include "tests/support/test_platform.h"
#include "platform/files.h"
#include "viewer/viewer_streams.h"
#include "viewer_test_support.h"

namespace {

// Each test restarts the platform and gets its own temporary folder.
class ViewerStreams : public ::testing::Test {
 protected:
  void SetUp() override { StartTestPlatform(); }
  TempFolder folder;
};

TEST_F(ViewerStreams, ReadsEachSourceKind) {
  const std::string path = folder.File("two.bin");
  WriteBytes(path, std::string("\x41\xFF", 2));

  Slot handle;
  handle.handle = DosOpenRead(path.c_str());
  ASSERT_GE(handle.handle, 0);
  // With kind 0x0401 the slot's file handle is read one byte per call.
  EXPECT_EQ(viewer::ReadPtr(handle, 0x0401), 0x41);
  EXPECT_EQ(viewer::ReadPtr(handle, 0x0401), 0xFF);
  // This end marker cannot be told apart from a real zero byte.
  EXPECT_EQ(viewer::ReadPtr(handle, 0x0401), 0) << "a handle at the end of its file gives 0";
  DosClose(handle.handle);

  Slot stream;
  stream.stream = std::fopen(path.c_str(), "rb");
  ASSERT_NE(stream.stream, nullptr);
  // Before its end a stream gives 0xFF as 255, so -1 only ever marks the end.
  EXPECT_EQ(viewer::ReadPtr(stream, SRC_STREAM), 0x41);
  EXPECT_EQ(viewer::ReadPtr(stream, SRC_STREAM), 0xFF);
  EXPECT_EQ(viewer::ReadPtr(stream, SRC_STREAM), -1) << "a stream at its end gives -1";
  std::fclose(stream.stream);

  Slot memory;
  memory.far = FarFromBytes(std::string("\x41\x80\xFF", 3));
  const FarPtr start = memory.far;
  // Kind 0x0404 reads the far block at the slot's offset, giving values 0 to 255 and moving the
  // offset on by one each time.
  EXPECT_EQ(viewer::ReadPtr(memory, 0x0404), 65);
  EXPECT_EQ(viewer::ReadPtr(memory, 0x0404), 128);
  EXPECT_EQ(viewer::ReadPtr(memory, 0x0404), 255);
  EXPECT_EQ(memory.far.offset, start.offset + 3);
  EXPECT_EQ(memory.far.block, start.block);
  // Past the block's end a read gives 0 and reads nothing outside it.
  EXPECT_EQ(viewer::ReadPtr(memory, 0x0404), 0);
  EXPECT_EQ(memory.far.offset, start.offset + 4);
  EXPECT_EQ(memory.far.block, start.block);
}

TEST_F(ViewerStreams, WritesEachDestinationKind) {
  const std::string path = folder.File("out.bin");
  FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  Slot handle;
  handle.handle = fileno(file);
  // The handle write reaches the file directly while the stream's byte waits in its buffer until
  // fclose, so the file reads "h" then 0xE9. Handle and memory writes return 0; a stream write
  // returns the byte.
  EXPECT_EQ(viewer::WritePtr(handle, 'h', DEST_HANDLE), 0);
  Slot stream;
  stream.stream = file;
  EXPECT_EQ(viewer::WritePtr(stream, 0xE9, DEST_STREAM), 0xE9);
  std::fclose(file);
  std::string written;
  ASSERT_TRUE(ReadBytes(path, written));
  EXPECT_EQ(written, "h\xE9");

  FarPtr block = FarFromBytes("....");
  Slot memory;
  // Starting at offset 1 of the 4-byte block, 'a' and 'b' land at positions 1 and 2.
  memory.far = FarOffsetBy(block, 1);
  EXPECT_EQ(viewer::WritePtr(memory, 'a', 0x0404), 0);
  EXPECT_EQ(viewer::WritePtr(memory, 'b', 0x0404), 0);
  EXPECT_EQ(FarBytes(block, 4), ".ab.");
  EXPECT_EQ(memory.far.offset, 3u);
  // Past the block's end a write is dropped; the slot still moves on.
  viewer::WritePtr(memory, 'c', 0x0404);
  viewer::WritePtr(memory, 'd', 0x0404);
  EXPECT_EQ(FarBytes(block, 4), ".abc");
  EXPECT_EQ(memory.far.offset, 5u);
  EXPECT_EQ(memory.far.block, block.block);
}

struct RefusedKind {
  const char* shows;
  bool reading;
  uint16_t type;
  const char* message;
};

TEST_F(ViewerStreams, UnknownKindsEndTheProgram) {
  const std::vector<RefusedKind> cases = {
      {"source bits 3", true, 0x0003, "ReadPtr() : Unknown SRC_PTR type\n"},
      {"source bits 0", true, 0x0400, "ReadPtr() : Unknown SRC_PTR type\n"},
      {"source bits 8", true, 0x0008, "ReadPtr() : Unknown SRC_PTR type\n"},
      {"the reserved destination", false, DEST_RESERVED, "WritePtr() : Unknown DEST_PTR type\n"},
      {"destination bits 0", false, 0x0004, "WritePtr() : Unknown DEST_PTR type\n"},
      {"destination bits 0x0300", false, 0x0300, "WritePtr() : Unknown DEST_PTR type\n"},
  };
  for (const RefusedKind& row : cases) {
    SCOPED_TRACE(row.shows);
    // A fresh platform for each row, so the headless output holds only that row's printing.
    StartTestPlatform();
    Slot slot;
    slot.far = FarFromBytes("x");
    // RunUntilEnd catches the stop and reports exit code 1 with the stop's message plus a line
    // end.
    const Ending ending = RunUntilEnd([&] {
      if (row.reading)
        viewer::ReadPtr(slot, row.type);
      else
        viewer::WritePtr(slot, 'y', row.type);
    });
    EXPECT_TRUE(ending.ended);
    EXPECT_EQ(ending.code, 1);
    EXPECT_EQ(ending.stopLine, row.message);
    EXPECT_EQ(HeadlessStdout(), "") << "the streams print nothing themselves";
  }
}

TEST_F(ViewerStreams, FarReadIsOneWholeReadOfUnder64K) {
  const std::string path = folder.File("big.bin");
  std::string content(70000, '\0');
  // Bytes follow the position (i * 7), so a read from the wrong offset shows in the comparison.
  for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7);
  WriteBytes(path, content);
  FarPtr block = FarMalloc(0x10000);
  const int handle = DosOpenRead(path.c_str());
  ASSERT_GE(handle, 0);

  // FarRead gives 1 when every byte asked for was read and 0 otherwise.
  EXPECT_EQ(FarRead(handle, block, 0), 1) << "nothing asked, nothing missing";
  EXPECT_EQ(FarRead(handle, block, 65535), 1);
  EXPECT_TRUE(FarBytes(block, 65535) == content.substr(0, 65535));
  // After 65535 bytes only 70000 - 65535 = 4465 remain, fewer than the 10000 asked.
  EXPECT_EQ(FarRead(handle, block, 10000), 0) << "only 4465 bytes are left";
  EXPECT_EQ(FarRead(handle, block, 1), 0) << "at the end of the file";

  FarPtr small = FarMalloc(10);
  // Seeking back 70000 lands on 0 only if the short read above took the last 4465 bytes.
  ASSERT_EQ(DosSeekCurrent(handle, -70000), 0);
  // The file has plenty left, but 20 bytes do not fit the 10-byte block, so the read reports
  // failure.
  EXPECT_EQ(FarRead(handle, small, 20), 0) << "the block holds 10, never more";

  // A request of exactly 65536 bytes ends the program with the stop message rather than returning.
  const Ending ending = RunUntilEnd([&] { FarRead(handle, block, 65536); });
  EXPECT_TRUE(ending.ended);
  EXPECT_EQ(ending.code, 1);
  EXPECT_EQ(ending.stopLine, "FarRead doesn't support 64K reads yet!\n");
  DosClose(handle);
}

}  // namespace
