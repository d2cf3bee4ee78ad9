// The console over video memory, the far heap's bounds and DOS-style file names (the exec's
// program name among them).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <vector>
#include <string>

#include "tests/support/test_platform.h"
#include "platform/console.h"
#include "platform/farheap.h"
#include "platform/files.h"
#include "platform/process.h"

namespace {

// Each console test calls StartTestPlatform first; the checks below expect the blank screen it
// leaves, e.g. row 1 all spaces.
class Console : public ::testing::Test {
 protected:
  void SetUp() override { StartTestPlatform(); }
};

// After "%%" collapses, the run is 14 characters, "100% %s %d %n%", filling columns 1-14 and
// leaving the cursor at 15. The two extra spaces in the 16-character slice show nothing was
// written past the run.
TEST_F(Console, RunIsLiteralExceptDoublePercent) {
  ConsoleGotoXY(1, 1);
  ConsolePrintRun("100%% %s %d %n%");
  EXPECT_EQ(ScreenRowText(1).substr(0, 16), "100% %s %d %n%  ");
  EXPECT_EQ(ConsoleWhereX(), 15);
}

// From (79,24), 'a' and 'b' take the last two columns, 'c' wraps to column 1 of row 25 with the
// current attribute, and 'd' lands in column 2. A run never scrolls: at (80,25), only 'x' fits,
// and row 1 stays blank. Positions (0,0) and (81,3) lie outside the 1-based 80x25 screen, so
// nothing is printed there.
TEST_F(Console, RunWrapsAtColumn80AndStopsBelowRow25) {
  ConsoleTextAttr(0x1E);
  ConsoleGotoXY(79, 24);
  ConsolePrintRun("abcd");
  EXPECT_EQ(ScreenCellChar(79, 24), 'a');
  EXPECT_EQ(ScreenCellChar(80, 24), 'b');
  EXPECT_EQ(ScreenCellChar(1, 25), 'c');
  EXPECT_EQ(ScreenCellAttr(1, 25), 0x1E);
  ConsoleGotoXY(80, 25);
  ConsolePrintRun("xyz");  // y and z would fall below the screen: dropped
  EXPECT_EQ(ScreenCellChar(80, 25), 'x');
  EXPECT_EQ(ScreenRowText(1), std::string(80, ' '));
  ConsoleGotoXY(0, 0);
  ConsolePrintRun("off");
  ConsoleGotoXY(81, 3);
  ConsolePrintRun("off");
  EXPECT_EQ(ScreenRowText(1), std::string(80, ' '));
  EXPECT_EQ(ScreenRowText(3), std::string(80, ' '));
}

// The attribute keeps blink in bit 7, background in bits 4-6 and foreground in bits 0-3. 0x8F with
// background 5 keeps 0x80 and 0x0F and sets 0x50, giving 0xDF. Foreground 2 then replaces the low
// four bits, giving 0xD2. Clearing fills the screen with that attribute and homes the cursor.
TEST_F(Console, ColoursKeepTheirBits) {
  ConsoleTextAttr(0x8F);
  ConsoleTextBackground(0x0D);  // only the low three bits: 5
  EXPECT_EQ(ConsoleAttribute(), 0xDF);
  ConsoleTextColor(0x12);  // only the low four bits
  EXPECT_EQ(ConsoleAttribute(), 0xD2);
  ConsoleClearScreen();
  EXPECT_EQ(ScreenCellAttr(80, 25), 0xD2);
  EXPECT_EQ(ConsoleWhereX(), 1);
  EXPECT_EQ(ConsoleWhereY(), 1);
}

// "top" fills columns 1-3 and "X" column 4 with 0x4F. The teletype then writes 'y' over column 4
// but keeps that 0x4F, and "\r\n" moves to row 2, column 1. The raw bytes are also captured as
// headless standard output.
TEST_F(Console, StandardOutputIsATeletype) {
  ConsoleGotoXY(1, 1);
  ConsolePrintRun("top");
  ConsoleTextAttr(0x4F);
  ConsolePrintRun("X");  // the teletype keeps this cell's attribute when it writes over it
  ConsoleGotoXY(4, 1);
  StdoutPrintf("y\r\nline two");
  EXPECT_EQ(ScreenCellChar(4, 1), 'y');
  EXPECT_EQ(ScreenCellAttr(4, 1), 0x4F);
  EXPECT_EQ(ScreenRowText(2).substr(0, 9), "line two ");
  EXPECT_EQ(HeadlessStdout(), "y\r\nline two");
  ConsoleGotoXY(1, 25);
  // At row 25, the "\n" scrolls everything up one row: "line two" rises to row 1 and "bottom" to
  // row 24. Row 25 comes in blank with attribute 0x07, and the cursor goes to column 1 of it.
  StdoutPrintf("bottom\n");  // scrolls: row 1 goes, a blank row 25 comes
  EXPECT_EQ(ScreenRowText(1).substr(0, 9), "line two ");
  EXPECT_EQ(ScreenRowText(24).substr(0, 7), "bottom ");
  EXPECT_EQ(ScreenRowText(25), std::string(80, ' '));
  EXPECT_EQ(ScreenCellAttr(1, 25), 0x07);
  EXPECT_EQ(ConsoleWhereY(), 25);
  EXPECT_EQ(ConsoleWhereX(), 1);
}

class FarHeap : public ::testing::Test {
 protected:
  void SetUp() override { StartTestPlatform(); }
  // Restores the default size so that a later test does not inherit the 1000-byte limit.
  void TearDown() override { FarHeapSetSize(kDefaultFarHeapBytes); }
};

// Traced with a limit of 1000: 600 leaves 400; 401 is one byte too many; 400 fits exactly and
// leaves 0. FarFree also nulls the caller's pointer and gives back the block's bytes, 600 and then
// 1000.
TEST_F(FarHeap, SizesAndTheHeapLimit) {
  EXPECT_TRUE(FarIsNull(FarMalloc(0)));
  EXPECT_TRUE(FarIsNull(FarMalloc(0xFFFFFFFFu))) << "a header claiming gigabytes fails like on the PC";
  FarHeapSetSize(1000);
  FarPtr a = FarMalloc(600);
  EXPECT_FALSE(FarIsNull(a));
  EXPECT_EQ(FarCoreLeft(), 400u);
  EXPECT_TRUE(FarIsNull(FarMalloc(401)));
  FarPtr b = FarMalloc(400);
  EXPECT_FALSE(FarIsNull(b));
  EXPECT_EQ(FarCoreLeft(), 0u);
  FarFree(a);
  EXPECT_TRUE(FarIsNull(a));
  EXPECT_EQ(FarCoreLeft(), 600u);
  FarFree(b);
  EXPECT_EQ(FarCoreLeft(), 1000u);
}

// A block offers at most one 64K segment, however much was asked for. An offset of 0xFFF0 leaves
// 0x10000 - 0xFFF0 = 16 bytes, and 0x20 more passes the end. In the 10-byte block, offset 9 leaves
// 1 byte, while offset 10, one past the end, has no address.
TEST_F(FarHeap, PositionsStayInsideBlockAndSegment) {
  FarPtr block = FarMalloc(70000);
  ASSERT_FALSE(FarIsNull(block));
  EXPECT_EQ(FarRoom(block), 0x10000u) << "one segment at most";
  const FarPtr nearSegmentEnd = FarOffsetBy(block, 0xFFF0);
  EXPECT_EQ(FarRoom(nearSegmentEnd), 16u);
  const FarPtr pastSegment = FarOffsetBy(nearSegmentEnd, 0x20);
  EXPECT_EQ(FarRoom(pastSegment), 0u);
  EXPECT_EQ(FarAddress(pastSegment), nullptr);
  FarPtr small = FarMalloc(10);
  EXPECT_EQ(FarRoom(FarOffsetBy(small, 9)), 1u);
  EXPECT_EQ(FarAddress(FarOffsetBy(small, 10)), nullptr);
  // An offset that would wrap a 32-bit position back to the block's start is refused instead.
  EXPECT_EQ(FarRoom(FarOffsetBy(small, 0xFFFFFFFFu)), 0u) << "no wrap-around";
  FarFree(small);
  FarFree(block);
}

class DosNames : public ::testing::Test {
 protected:
  // Four files whose names differ only in case, plus a folder, each file holding its own name, so
  // what a read returns shows which file was opened.
  void SetUp() override {
    char pattern[] = "/tmp/dosnamesXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
    for (const char* name : {"Bkgnd.Shl", "menu.shl", "MENU.SHL", "Menu.shl"}) {
      std::FILE* file = std::fopen((folder / name).c_str(), "w");
      ASSERT_NE(file, nullptr);
      std::fputs(name, file);
      std::fclose(file);
    }
    std::filesystem::create_directory(folder / "Sub");
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
  std::filesystem::path folder;
};

// Resolution order: an exact name is used as is; otherwise names that match ignoring case are
// sorted by byte and the first is taken. "MENU.SHL" precedes "Menu.shl", since uppercase sorts
// before lowercase. A name with no match comes back unchanged, and folders resolve as files do.
TEST_F(DosNames, LetterCaseIgnoredWhenTheExactNameIsAbsent) {
  const std::string base = folder.string() + "/";
  struct Case {
    const char* asked;
    const char* resolved;
  };
  const Case cases[] = {
      {"BKGND.SHL", "Bkgnd.Shl"},      // the one entry that matches
      {"bkgnd.shl", "Bkgnd.Shl"},
      {"menu.shl", "menu.shl"},        // the exact name wins
      {"MeNu.ShL", "MENU.SHL"},        // several match: first in sorted order
      {"NAME.SHL", "NAME.SHL"},        // absent: unchanged
      {"sub", "Sub"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    EXPECT_EQ(DosResolveName((base + c.asked).c_str()), base + c.resolved);
  }
  // Opening also resolves case, so "BKGND.SHL" reads Bkgnd.Shl's 9 bytes. The zeroed 16-byte
  // buffer, read to at most 15, keeps a terminator for EXPECT_STREQ.
  const int handle = DosOpenRead((base + "BKGND.SHL").c_str());
  ASSERT_GE(handle, 0);
  char text[16] = {};
  EXPECT_EQ(DosRead(handle, text, sizeof text - 1), 9);
  EXPECT_STREQ(text, "Bkgnd.Shl");
  EXPECT_EQ(DosFileLength(handle), 9);
  DosClose(handle);
  // "SUB" resolves to the folder, but opening it for reading still fails, as the absent name does.
  EXPECT_EQ(DosOpenRead((base + "SUB").c_str()), -1) << "a folder is not a file";
  EXPECT_EQ(DosOpenRead((base + "NAME.SHL").c_str()), -1);
}

// The process service resolves the program's name before the backend sees it; the stand-in
// for a DOS program goes along as the caller gave it.
TEST_F(DosNames, ExecHandsTheBackendTheResolvedNameAndTheStandIn) {
  // This fixture's SetUp does not start the platform, so the test does it itself. With exec set to
  // fail, each call returns -1 and the test goes on to read what the headless backend recorded.
  StartTestPlatform();
  HeadlessSetExecFails(true);
  const std::string base = folder.string() + "/";
  EXPECT_EQ(ProcessExecv((base + "BKGND.SHL").c_str(), {"start"}, "/opt/viewer"), -1);
  EXPECT_EQ(ProcessExecv((base + "NAME.SHL").c_str(), {"start"}), -1);
  ASSERT_EQ(HeadlessExecs().size(), 2u);
  EXPECT_EQ(HeadlessExecs()[0].program, base + "Bkgnd.Shl");
  EXPECT_EQ(HeadlessExecs()[0].dosStandIn, "/opt/viewer");
  EXPECT_EQ(HeadlessExecs()[1].program, base + "NAME.SHL");
  EXPECT_EQ(HeadlessExecs()[1].dosStandIn, "");
}

// Reads on a handle come from a buffer that large reads fill; what the caller sees is what
// plain reads and seeks would give, byte for byte and position for position, across the
// buffer's edges, after seeks back and forth, past the end and before the start.
TEST_F(DosNames, BufferedReadsGiveWhatPlainReadsGive) {
  std::string bytes(40000, '\0');
  // i*7 alone would repeat every 256 bytes; adding i/251 shifts the pattern by 1 or 2 at each
  // 256-byte step, so a read from a wrong offset shows up.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
  const std::filesystem::path path = folder / "DATA.BIN";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);

  enum class Do { Read, Seek, SeekTo };
  struct Step {
    const char* what;
    Do action;
    // SeekTo is turned into a delta from the tracked position, so both seek kinds go through
    // DosSeekCurrent.
    int64_t amount;  // bytes to read, the seek's delta, or where to seek to
  };
  // Traced positions: 108 after the first three steps, then 20108, then 37108. The seek back
  // brings it to 7108, the next read to 16108, and it stays there through the zero read, the zero
  // seek and the refused seek. It reaches 16118, jumps past the end to 66118, returns to 39990,
  // and ends at 40000.
  std::vector<Step> steps = {{"a header", Do::Read, 4}, {"a count", Do::Read, 4}, {"a seek forward", Do::Seek, 100}};
  for (int i = 0; i < 20000; ++i) steps.push_back({"one byte at a time, over the buffer's edge", Do::Read, 1});
  steps.insert(steps.end(), {{"a read larger than the buffer", Do::Read, 17000},
                             {"a seek back into bytes read long ago", Do::Seek, -30000},
                             {"a read across the buffer's edge", Do::Read, 9000},
                             {"nothing", Do::Read, 0},
                             {"a seek to the position itself", Do::Seek, 0},
                             {"a seek before the start, refused", Do::Seek, -1000000},
                             {"a read after the refused seek", Do::Read, 10},
                             {"a seek past the end", Do::Seek, 50000},
                             {"a read past the end", Do::Read, 5},
                             {"a seek back to the last bytes", Do::SeekTo, 39990},
                             {"a read that the end cuts short", Do::Read, 100},
                             {"a read at the end", Do::Read, 1}});

  const int handle = DosOpenRead(path.c_str());
  ASSERT_GE(handle, 0);
  int64_t position = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.action != Do::Read) {
      const int64_t delta = step.action == Do::Seek ? step.amount : step.amount - position;
      const int64_t target = position + delta;
      // A target before the start must give -1 and leave the handle where it was; any other
      // target, even past the end, is accepted and returned.
      EXPECT_EQ(DosSeekCurrent(handle, delta), target < 0 ? -1 : target);
      if (target >= 0) position = target;
      continue;
    }
    std::string got(static_cast<size_t>(step.amount), '\xEE');
    // Clamped at zero, so a read from past the end expects 0 bytes.
    const int64_t available = std::max<int64_t>(0, static_cast<int64_t>(bytes.size()) - position);
    const int64_t expected = std::min(step.amount, available);
    ASSERT_EQ(DosRead(handle, got.data(), static_cast<uint32_t>(step.amount)), expected);
    if (expected > 0) {
      EXPECT_TRUE(got.compare(0, static_cast<size_t>(expected), bytes, static_cast<size_t>(position),
                              static_cast<size_t>(expected)) == 0);
    }
    position += expected;
    // After every read, a seek of 0 reports the handle's own position, which must match the
    // model's.
    EXPECT_EQ(DosSeekCurrent(handle, 0), position);
  }
  // The closing reads end exactly at the file's 40000 bytes.
  EXPECT_EQ(position, static_cast<int64_t>(bytes.size()));
  DosClose(handle);
}

}  // namespace
