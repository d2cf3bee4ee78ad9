// The services reach the device only through the backend table, handing it the screen as it
// stands; a recording backend shows what each service sends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/console.h"
#include "platform/headless.h"
#include "platform/keyboard.h"
#include "platform/printer.h"
#include "platform/process.h"
#include "platform/start.h"
#include "platform/video.h"

namespace {

// One call seen by the recording backend, with a snapshot of the screen handed to it. firstCell is
// the first cell's byte and clears is the picture's count of whole-screen clears. Calls recorded
// through NoteOnly keep the defaults.
struct Call {
  std::string op;
  std::string detail;  // bytes, a code or a program
  uint8_t firstCell = 0;
  int cursorColumn = 0;
  int cursorRow = 0;
  bool cursorVisible = false;
  uint32_t clears = 0;
};

// kRecording's lambdas capture nothing and reach this state through g_rec. keys is a queue:
// readKey takes from the front, while keyWaiting and awaitKey only look.
struct Recording {
  std::vector<Call> calls;
  bool takeStandardOutput = false;  // standardOutput answers "written" when set
  std::vector<int> keys;
};
// Reset to a fresh Recording by SetUp and by each test that restarts the platform.
Recording g_rec;

// Only cells[0], the cursor and the clear count are copied, which is all the tests compare.
void Note(const char* op, const std::string& detail, const ScreenPicture& now) {
  g_rec.calls.push_back(Call{op, detail, now.cells[0], now.cursorColumn, now.cursorRow, now.cursorVisible, now.clears});
}
void NoteOnly(const char* op, const std::string& detail) { g_rec.calls.push_back(Call{op, detail}); }

// Thrown by the recording exit so ProcessExit can be watched without ending the test process.
struct Ended {
  int code;
};

// Services that pass a ScreenPicture record it through Note, while printer and delay entries
// record only their arguments. printerStatus always answers 0x18 and size always answers 132 by
// 43.
const PlatformBackend kRecording = {
    .begin = [](const ScreenPicture& now) { Note("begin", "", now); },
    .show = [](const ScreenPicture& now) { Note("show", "", now); },
    .readKey =
        [](const ScreenPicture& now) {
          Note("readKey", "", now);
          // Tests queue keys before reading, and each read removes one in order.
          const int key = g_rec.keys.front();
          g_rec.keys.erase(g_rec.keys.begin());
          return key;
        },
    .keyWaiting =
        [](const ScreenPicture& now) {
          Note("keyWaiting", "", now);
          return !g_rec.keys.empty();
        },
    .awaitKey =
        [](const ScreenPicture& now, unsigned milliseconds) {
          Note("awaitKey", std::to_string(milliseconds), now);
          return !g_rec.keys.empty();
        },
    .standardOutput =
        [](const char* bytes, size_t count, const ScreenPicture& now) {
          Note("standardOutput", std::string(bytes, count), now);
          return g_rec.takeStandardOutput;
        },
    .printerStatus = []() -> uint8_t { return 0x18; },
    .printerWrite = [](const char* bytes, size_t count) { NoteOnly("printerWrite", std::string(bytes, count)); },
    .printerFormFeed = [] { NoteOnly("printerFormFeed", ""); },
    .printerEndDocument = [](bool cancelled) { NoteOnly("printerEndDocument", cancelled ? "cancelled" : "done"); },
    .exit =
        [](int code, const ScreenPicture& now) {
          Note("exit", std::to_string(code), now);
          // Throwing keeps ProcessExit from returning, as a real exit would not return either.
          // Tests catch Ended to read the code.
          throw Ended{code};
        },
    .exec =
        [](const char* program, const std::vector<std::string>& args, const std::string&, const ScreenPicture& now,
           std::string& failure) {
          // Records the program and the second argument, since args.at(1) throws if there are
          // fewer than two. The failure text is what ProcessExecFailure later reports.
          Note("exec", std::string(program) + " " + args.at(1), now);
          failure = "refused: " + args.at(1);
          return -1;
        },
    .delay = [](unsigned milliseconds) { NoteOnly("delay", std::to_string(milliseconds)); },
    .size = [] { return DisplaySize{132, 43}; },
};

class BackendTable : public ::testing::Test {
 protected:
  void SetUp() override {
    g_rec = Recording{};
    PlatformStart(kRecording);
    // PlatformStart's own begin call is dropped so each test sees only the calls it causes.
    g_rec.calls.clear();  // the start's own hand-over is a case of its own
  }
  // The other cases of this program expect the headless backend.
  void TearDown() override { UseBackend(HeadlessBackend()); }
};

TEST_F(BackendTable, StartResetsTheScreenThenHandsItToTheBackendOnce) {
  ConsoleTextAttr(0x1E);
  ConsoleGotoXY(9, 9);
  ConsolePrintRun("left over");
  // Here calls are not cleared after the restart, so the single begin call stays visible.
  g_rec = Recording{};
  PlatformStart(kRecording);
  ASSERT_EQ(g_rec.calls.size(), 1u);
  EXPECT_EQ(g_rec.calls[0].op, "begin");
  // The earlier print, colour and cursor move are gone: the first cell is blank, the cursor is at
  // 1,1 and the attribute is back to 0x07.
  EXPECT_EQ(g_rec.calls[0].firstCell, ' ');
  EXPECT_EQ(g_rec.calls[0].cursorColumn, 1);
  EXPECT_EQ(g_rec.calls[0].cursorRow, 1);
  EXPECT_EQ(ConsoleAttribute(), 0x07);
  EXPECT_EQ(&ActiveBackend(), &kRecording);
}

// ConsoleFlush yields the "show" call. Every call afterwards carries the same picture: 'A' in the
// first cell, the cursor moved to column 2 by the one printed character, and the cursor hidden.
TEST_F(BackendTable, EachServiceHandsTheScreenAsItStands) {
  ConsoleGotoXY(1, 1);
  ConsolePrintRun("A");
  ConsoleCursorHidden();
  ConsoleFlush();
  g_rec.keys = {'k'};
  EXPECT_TRUE(KeyWaiting());
  EXPECT_TRUE(KeyAwait(250));
  EXPECT_EQ(KeyRead(), 'k');
  EXPECT_EQ(ProcessExecv("GAME.EXE", {"GAME.EXE", "/X"}), -1);
  EXPECT_STREQ(ProcessExecFailure(), "refused: /X");
  // The exit entry throws, so the FAIL line is reached only if the backend's exit returned.
  try {
    ProcessExit(3);
    FAIL() << "the backend's exit returned";
  } catch (const Ended& ended) {
    EXPECT_EQ(ended.code, 3);
  }
  const std::vector<std::string> expected = {"show", "keyWaiting", "awaitKey", "readKey", "exec", "exit"};
  ASSERT_EQ(g_rec.calls.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i]);
    EXPECT_EQ(g_rec.calls[i].op, expected[i]);
    EXPECT_EQ(g_rec.calls[i].firstCell, 'A');
    EXPECT_EQ(g_rec.calls[i].cursorColumn, 2);
    EXPECT_EQ(g_rec.calls[i].cursorRow, 1);
    EXPECT_FALSE(g_rec.calls[i].cursorVisible);
  }
  EXPECT_EQ(g_rec.calls[2].detail, "250");
  // The detail shows the program and its second argument, matching the failure text "refused: /X".
  EXPECT_EQ(g_rec.calls[4].detail, "GAME.EXE /X");
  EXPECT_EQ(g_rec.calls[5].detail, "3");
}

// The reason belongs to the last start only: a later failure without one leaves none.
TEST(ExecFailure, IsTheLastStartsReason) {
  PlatformStart(HeadlessBackend());
  HeadlessSetExecFails(true, "GAME.EXE is a DOS program, and no DOS machine is installed");
  EXPECT_EQ(ProcessExecv("GAME.EXE", {"start"}), -1);
  EXPECT_STREQ(ProcessExecFailure(), "GAME.EXE is a DOS program, and no DOS machine is installed");
  // Failing without a reason clears the earlier reason instead of repeating it, so
  // ProcessExecFailure reports "".
  HeadlessSetExecFails(true);
  EXPECT_EQ(ProcessExecv("TXTVIEW.EXE", {"start"}), -1);
  EXPECT_STREQ(ProcessExecFailure(), "");
}

// Printing leaves the clear count alone, while ConsoleClearScreen and VideoSetMode3 each add one.
// The count is relative to before because the start may already have cleared.
TEST_F(BackendTable, EveryWholeScreenClearIsCountedInThePicture) {
  const uint32_t before = VideoPicture().clears;
  ConsolePrintRun("x");
  EXPECT_EQ(VideoPicture().clears, before);
  ConsoleClearScreen();
  EXPECT_EQ(VideoPicture().clears, before + 1);
  VideoSetMode3();
  EXPECT_EQ(VideoPicture().clears, before + 2);
  ConsoleFlush();
  // The show made by ConsoleFlush carries the count of two clears.
  EXPECT_EQ(g_rec.calls.back().clears, before + 2);
}

// Standard output the backend has written itself leaves the screen alone; output it hands back
// is written at the cursor, teletype fashion, and the result shown.
TEST_F(BackendTable, StandardOutputGoesToTheScreenOnlyWhenTheBackendHandsItBack) {
  const struct {
    const char* name;
    bool taken;
    uint8_t firstCell;
    std::vector<std::string> ops;
  } rows[] = {
      {"written by the backend", true, ' ', {"standardOutput"}},
      {"handed back", false, 'o', {"standardOutput", "show"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    g_rec = Recording{};
    // When taken is true, the backend answers that it wrote the bytes itself, so nothing reaches
    // the screen.
    g_rec.takeStandardOutput = row.taken;
    PlatformStart(kRecording);
    g_rec.calls.clear();
    StdoutPrintf("out\n");
    // 'o' appears at the first cell only when the output is handed back and written at the start's
    // cursor position of 1,1.
    EXPECT_EQ(VideoMemory()[0], row.firstCell);
    ASSERT_EQ(g_rec.calls.size(), row.ops.size());
    for (size_t i = 0; i < row.ops.size(); ++i) EXPECT_EQ(g_rec.calls[i].op, row.ops[i]);
    EXPECT_EQ(g_rec.calls[0].detail, "out\n");
    EXPECT_EQ(g_rec.calls[0].firstCell, ' ');  // handed before it is written anywhere
    if (!row.taken) {
      // The newline has moved the cursor to row 2 by the time the result is shown.
      EXPECT_EQ(g_rec.calls[1].cursorRow, 2);
    }
  }
}

// These services hand no screen to the backend: each call shows up with only its arguments, and
// printerStatus returns the backend's 0x18 unchanged.
TEST_F(BackendTable, PrinterDelayAndSizeGoStraightThrough) {
  EXPECT_EQ(PrinterStatus(), 0x18);
  PrinterWrite("ab", 2);
  PrinterSendFormFeed();
  PrinterEndDocument(true);
  ProcessDelay(250);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"printerWrite", "ab"}, {"printerFormFeed", ""}, {"printerEndDocument", "cancelled"}, {"delay", "250"}};
  ASSERT_EQ(g_rec.calls.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(g_rec.calls[i].op, expected[i].first);
    EXPECT_EQ(g_rec.calls[i].detail, expected[i].second);
  }
  EXPECT_EQ(ActiveBackend().size().columns, 132);
  EXPECT_EQ(ActiveBackend().size().rows, 43);
}

}  // namespace

// A program or a test that uses the platform before starting it is told so, whatever it calls.
TEST(UnstartedPlatform, EveryOperationSaysSoAndAborts) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, where nothing started it
  // EXPECT_DEATH matches this text as a regular expression against the dying process's error
  // output. The phrase contains no special characters.
  const char* said = "platform used before PlatformStart";
  EXPECT_DEATH(ConsoleFlush(), said);
  EXPECT_DEATH(KeyRead(), said);
  EXPECT_DEATH(PrinterStatus(), said);
  EXPECT_DEATH(ProcessExit(0), said);
  EXPECT_DEATH(ProcessDelay(1), said);
}
