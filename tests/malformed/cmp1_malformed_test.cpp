// "CMP1" files that lie or are cut short, through BLoad: each row gives the length loaded,
// or the way the program ends, and what the block must hold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loader/bload.h"
#include "tests/support/test_platform.h"
#include "platform/farheap.h"
#include "tests/malformed/malformed_support.h"
#include "tools/encode/lzh_encoder.h"

namespace {

constexpr uint16_t kLzh = 2;

std::string Text() {
  std::string text;
  for (int i = 0; i < 30; ++i) text += "Line " + std::to_string(i) + " of the instructions, with some words.\r\n";
  return text;
}

std::string Cmp1(uint16_t type, uint32_t uncompressed, uint32_t compressed, const std::string& data) {
  return "CMP1" + Little16(type) + Little32(uncompressed) + Little32(compressed) + data;
}

struct Cmp1Row {
  const char* name;
  std::string file;
  uint32_t heapBytes;           // 0: the default heap
  uint32_t length;              // BLoad's result when it returns
  std::string fatalMessage;     // set when the row stops with an error
  std::string standardOutput;   // the refused stream's message (the shell prints it), when the row stops so
  std::string blockStart;       // the loaded block begins with these bytes
};

std::vector<Cmp1Row> Rows() {
  const std::string text = Text();
  const std::string packed = LzhEncode(text);
  const std::string whole = Cmp1(kLzh, static_cast<uint32_t>(text.size()), static_cast<uint32_t>(packed.size()), packed);
  const std::string halfData = whole.substr(0, 14 + packed.size() / 2);
  const uint32_t heapForHandlePath = static_cast<uint32_t>(text.size() + whole.size());
  const std::string stored64K(0x10000, 'x');
  std::vector<Cmp1Row> rows = {
      {"whole stream", whole, 0, static_cast<uint32_t>(text.size()), "", "", text},
      // Not detected: the decoder goes on with zero bits and fills the block all the same.
      {"truncated stream decodes to its length", halfData, 0, static_cast<uint32_t>(text.size()), "", "",
       text.substr(0, 64)},
      {"CompressedLength past the end of the file",
       Cmp1(kLzh, static_cast<uint32_t>(text.size()), 0xFFFFFFF0u, packed), 0, static_cast<uint32_t>(text.size()),
       "", "", text},
      {"wrong magic is a stored file", "CMP2" + whole.substr(4), 0, static_cast<uint32_t>(whole.size()), "", "",
       "CMP2" + whole.substr(4)},
      {"magic in small letters is a stored file", "cmp1" + whole.substr(4), 0,
       static_cast<uint32_t>(whole.size()), "", "", "cmp1"},
      {"UncompressedLength huge", Cmp1(kLzh, 0xFFFFFFFFu, 1, "\xE3"), 0, 0, "", "", ""},
      {"UncompressedLength zero", Cmp1(kLzh, 0, static_cast<uint32_t>(packed.size()), packed), 0, 0, "", "", ""},
      // With no bytes, zero bits decode to '8' first.
      {"UncompressedLength 65535", Cmp1(kLzh, 65535, 0, ""), 0, 65535, "", "", "8"},
      {"UncompressedLength 65536 fills one segment", Cmp1(kLzh, 65536, 0, ""), 0, 65536, "", "", "8"},
      // More than one segment can take from the block's start: not loaded.
      {"UncompressedLength 65537", Cmp1(kLzh, 65537, 0, ""), 0, 0, "", "", ""},
      {"header only the magic", "CMP1", 0, 0, "", "", ""},
      {"header cut after the type", "CMP1" + Little16(kLzh), 0, 0, "", "", ""},
      // The missing bytes of UncompressedLength and all of CompressedLength read as 0.
      {"header cut inside UncompressedLength", "CMP1" + Little16(kLzh) + "\x05", 0, 5, "", "", "8"},
      {"compression type 0", Cmp1(0, 4, 4, "abcd"), 0, 0, "BLoad() - Unrecognized/Supported compression", "", ""},
      {"compression type 1", Cmp1(1, 4, 4, "abcd"), 0, 0, "BLoad() - Unrecognized/Supported compression", "", ""},
      {"older COMP header", "COMP" + Little32(100) + "data", 0, 0,
       "BLoad() - Unrecognized/Supported compression", "", ""},
      {"older COMP header with a huge length", "COMP" + Little32(0xFFFFFFFFu) + "data", 0, 0, "", "", ""},
      // Too little far memory for a copy of the file: the shell refuses the handle source.
      {"too little memory for the file copy", whole, heapForHandlePath, 0, "", "WritePtr - unsupported ptr type\n", ""},
      {"stored file of 65536 bytes", stored64K, 0, 0, "CA_FarRead doesn't support 64K reads yet!", "", ""},
      {"empty stored file", "", 0, 0, "Can't get memory!", "", ""},
  };
  return rows;
}

TEST(Cmp1Malformed, EachRowLoadsOrEndsAsItsBehaviourSays) {
  CaseFolder folder;
  ASSERT_FALSE(folder.path.empty());
  for (const Cmp1Row& row : Rows()) {
    SCOPED_TRACE(row.name);
    StartTestPlatform();
    if (row.heapBytes != 0) FarHeapSetSize(row.heapBytes);
    const std::string path = WriteCaseFile(folder, "DATA.SHL", row.file);
    FarPtr block;
    uint32_t length = 0;
    const Ending ending = RunToEnd([&] { length = BLoad(path.c_str(), block); });

    const bool endsProgram = !row.fatalMessage.empty() || !row.standardOutput.empty();
    ASSERT_EQ(ending.returned, !endsProgram);
    EXPECT_EQ(ending.fatalMessage, row.fatalMessage);
    EXPECT_EQ(ending.refusedMessage, row.standardOutput);
    EXPECT_EQ(HeadlessStdout(), "") << "the loader prints nothing itself";
    if (endsProgram) continue;
    ASSERT_EQ(length, row.length);
    if (length == 0) continue;
    // Exactly the length, no slack, and it begins as it must.
    ASSERT_EQ(block.size, length);
    ASSERT_GE(length, row.blockStart.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.block), row.blockStart.size()), row.blockStart);
  }
}

}  // namespace

namespace {

// Only a regular file is a data file: anything else is not loaded, and at once (a FIFO with no
// writer or a terminal would otherwise keep the open or the read waiting for ever).
TEST(Cmp1Malformed, ADataFileThatIsNoRegularFileIsNotLoaded) {
  const std::pair<const char*, OddKind> kinds[] = {
      {"FIFO", OddKind::Fifo}, {"folder", OddKind::Folder}, {"link to a terminal", OddKind::TerminalLink}};
  for (const auto& [name, kind] : kinds) {
    SCOPED_TRACE(name);
    CaseFolder folder;
    const OddFile odd(folder, "MENU.SHL", kind);
    const std::string path = folder.path + "/MENU.SHL";
    const int code = RunInChild([&] {
      StartTestPlatform();
      FarPtr block;
      uint32_t length = 1;
      const Ending ending = RunToEnd([&] { length = BLoad(path.c_str(), block); });
      return ending.returned && length == 0 && FarIsNull(block) ? 0 : 1;
    });
    EXPECT_EQ(code, 0);
  }
}

}  // namespace
