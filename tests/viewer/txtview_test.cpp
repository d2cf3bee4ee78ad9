// The txtview program on the headless backend: its texts, exit codes, screen and cursor.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "loader/byte_streams.h"
#include "tests/support/test_platform.h"
#include "platform/console.h"
#include "platform/video.h"
#include "tools/encode/vlib_writer.h"
#include "viewer/txtview.h"
#include "viewer_test_support.h"

namespace {

// The leading line end in the title is the blank line that the five-line-end counts below include;
// both version and usage output start with this text.
const char kTitle[] = "\nK.V. Load Text Screen.\n";
// The version text's last two lines, which a version run's output ends with.
const char kVersionLines[] = "Version Number 1.10\nNote : THIS VERSION IS MADE FOR USE IN K.V. TEXT SHELL\n";
const char kUsageLine[] = "usage : TXTVIEW libname Filename\n";

// A text shorter than `start` compares unequal, so it gives false rather than reading past the
// end.
bool StartsWith(const std::string& text, const std::string& start) { return text.compare(0, start.size(), start) == 0; }
bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}
// Counts line-end characters, which is how the tests count printed lines.
size_t LineEnds(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

class Txtview : public ::testing::Test {
 protected:
  // Tests that loop call SetUp again for each row, restarting the platform and refilling the
  // screen, since the framework calls it only once before the body. Each cell holds 'X' with
  // attribute 0x1E, so a test can tell whether the program cleared, overwrote or left the display.
  void SetUp() override {
    StartTestPlatform();
    // What the previous program left on the display.
    for (int i = 0; i < kVideoBytes; i += 2) {
      VideoMemory()[i] = 'X';
      VideoMemory()[i + 1] = 0x1E;
    }
  }

  // The program name goes first as argv[0], so {"/ver"} gives argc 2. argv points into `args`, a
  // by-value copy that lives until the run ends, and carries a trailing null entry.
  Ending Run(std::vector<std::string> args) {
    args.insert(args.begin(), "txtview");
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    return RunUntilEnd([&] { TxtviewMain(static_cast<int>(args.size()), argv.data()); });
  }

  // Every call writes the same last.shl in the test's folder, replacing the previous library. A
  // failed build is reported with its problem text, but the path is still returned.
  std::string Library(const std::vector<VlibChunk>& chunks) {
    std::string library;
    std::string problem;
    EXPECT_TRUE(VlibBuild(chunks, library, problem)) << problem;
    const std::string path = folder.File("last.shl");
    WriteBytes(path, library);
    return path;
  }

  TempFolder folder;
};

// The mixed-case switch followed by extra arguments gives the same version run with exit 0 as
// "/ver" alone.
TEST_F(Txtview, VersionTextOnAClearedScreen) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"/ver"}, std::vector<std::string>{"/VeR", "LAST.SHL", "ENDSCN.SCN", "more"}}) {
    SCOPED_TRACE(args[0]);
    SetUp();
    const Ending ending = Run(args);
    EXPECT_TRUE(ending.ended);
    EXPECT_EQ(ending.code, 0);
    EXPECT_TRUE(StartsWith(HeadlessStdout(), kTitle));
    EXPECT_TRUE(EndsWith(HeadlessStdout(), kVersionLines));
    EXPECT_EQ(LineEnds(HeadlessStdout()), 5u) << "a blank line, the title, copyright, version and note";
    EXPECT_EQ(ScreenRowText(25), std::string(80, ' ')) << "the screen was cleared";
    EXPECT_TRUE(HeadlessDelays().empty()) << "nothing was loaded";
  }
}

// No arguments, and three arguments that are not a switch, both give the usage text and exit 1.
TEST_F(Txtview, UsageTextOverTheOldScreen) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{}, std::vector<std::string>{"a", "b", "c"}}) {
    SCOPED_TRACE(args.size());
    SetUp();
    const Ending ending = Run(args);
    EXPECT_TRUE(ending.ended);
    EXPECT_EQ(ending.code, 1);
    EXPECT_TRUE(StartsWith(HeadlessStdout(), kTitle));
    EXPECT_TRUE(EndsWith(HeadlessStdout(), kUsageLine));
    EXPECT_EQ(LineEnds(HeadlessStdout()), 5u) << "a blank line, the title, copyright, credit and usage";
    EXPECT_EQ(ScreenRowText(25), std::string(80, 'X')) << "the screen was not cleared";
  }
}

struct FailedRun {
  const char* shows;
  // The placeholder is swapped per row because the library path is known only once the fixture
  // exists.
  std::vector<std::string> args;  // "@" stands for the test's library
  const char* output;
};

TEST_F(Txtview, FailuresPrintTheirMessageWithTheCursorBack) {
  // The library holds a real chunk, so each failure below comes from its arguments rather than
  // from an empty library.
  const std::string library = Library({{"ENDSCN.SCN", std::string(4007, '\x07'), COMPRESS_NONE}});
  const std::vector<FailedRun> cases = {
      {"a missing library", {folder.File("none.shl"), "ENDSCN.SCN"}, "TXTVIEW ERROR : Error openning file.\n"},
      {"/VERSION is not /VER", {"/VERSION"}, "TXTVIEW ERROR : Error openning file.\n"},
      {"a missing chunk", {"@", "NOSUCH.SCN"}, "Error loading TEXT_SCEENS\n"},
      {"the library alone: an empty chunk name", {"@"}, "Error loading TEXT_SCEENS\n"},
  };
  // Each row is copied so that its "@" can be replaced without changing `cases`.
  for (FailedRun row : cases) {
    SCOPED_TRACE(row.shows);
    SetUp();
    for (std::string& arg : row.args)
      if (arg == "@") arg = library;
    const Ending ending = Run(row.args);
    EXPECT_TRUE(ending.ended);
    EXPECT_EQ(ending.code, 1);
    EXPECT_EQ(HeadlessStdout(), row.output);
    // On each failure the cursor is visible and the old screen stays.
    EXPECT_TRUE(ConsoleCursorVisible());
    EXPECT_EQ(ScreenRowText(25), std::string(80, 'X')) << "the screen keeps what it showed";
  }
}

// The library is read only to check that it exists. The expected image's first 7 bytes are skipped
// and the rest is compared with video memory; the cursor ends at column 1, row 24, after one delay
// of 2000.
TEST_F(Txtview, ShowsTheIndependentLibrarysClosingScreen) {
  const std::string library = VectorPath("vlib/LAST.SHL");
  std::string image;
  std::string ignored;
  if (!ReadBytes(library, ignored) || !ReadBytes(VectorPath("vlib/endscn.scn.expected"), image))
    GTEST_FAIL() << "vectors missing in " << SHELL_VECTORS_DIR;
  // Guarantees that the substring below has a full screen's worth of bytes to compare.
  ASSERT_GE(image.size(), 7u + kVideoBytes);
  const Ending ending = Run({library, "ENDSCN.SCN"});
  EXPECT_TRUE(ending.ended);
  EXPECT_EQ(ending.code, 0);
  EXPECT_EQ(HeadlessStdout(), "");
  EXPECT_TRUE(std::string(reinterpret_cast<const char*>(VideoMemory()), kVideoBytes) == image.substr(7, kVideoBytes));
  EXPECT_TRUE(ConsoleCursorVisible());
  EXPECT_EQ(ConsoleWhereX(), 1);
  EXPECT_EQ(ConsoleWhereY(), 24);
  EXPECT_EQ(HeadlessDelays(), std::vector<unsigned>{2000});
}

// A chunk's first 7 bytes are not shown. Whatever follows fills cells in order, and every cell
// past the chunk's end is a space with attribute 0x07.
TEST_F(Txtview, AShortChunkShowsWhatItHoldsAndBlanksTheRest) {
  struct ShortChunk {
    const char* shows;
    std::string chunk;
    std::string firstCells;  // character and attribute of the first three cells
  };
  const std::vector<ShortChunk> cases = {
      {"two cells and a half", "HEADER!" + std::string("AbCde"), std::string("AbCde\x07", 6)},
      {"not even the header", "HEAD", std::string(" \x07 \x07 \x07", 6)},
  };
  for (const ShortChunk& row : cases) {
    SCOPED_TRACE(row.shows);
    SetUp();
    const std::string library = Library({{"S.SCN", row.chunk, COMPRESS_NONE}});
    // The chunk is stored as "S.SCN" but asked for in lower case; exit code 0 shows it was still
    // found.
    const Ending ending = Run({library, "s.scn"});
    EXPECT_EQ(ending.code, 0);
    const std::string video(reinterpret_cast<const char*>(VideoMemory()), kVideoBytes);
    EXPECT_EQ(video.substr(0, 6), row.firstCells);
    std::string blanks;
    for (int cell = 3; cell < kVideoBytes / 2; ++cell) blanks += " \x07";
    EXPECT_TRUE(video.substr(6) == blanks) << "nothing from outside the chunk";
  }
}

}  // namespace
