/*
 * Tests how `start` starts up, run in-process on the scripted headless platform. The /VER and /?
 * switches print to a cleared screen and end with code 0 without loading anything. A missing data
 * file, or a name in NAME.SHL that is too long, ends with one message line on a cleared grey
 * screen. Otherwise the menu comes up. Each test starts the platform, then creates a DataFolder
 * that becomes the current directory, writes or removes files, and calls RunShell. With no keys
 * scripted, `keysRanOut` shows that the shell got as far as waiting for a key.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "tests/support/test_platform.h"
#include "platform/console.h"
#include "shell_fixture.h"

namespace {

// The exact standard output of /VER. kHelp adds the three lines that only /? prints.
const std::string kIdentity =
    "Tarnwick Text Shell Program\n"
    "by the Text Shell developers\n"
    "Copyright (c) 2026 the Text Shell developers\n"
    "\n"
    "Version 1.15a [QA 0]\n";
const std::string kHelp = kIdentity +
                          "/VER - for version number\n"
                          "/?   - this help\n"
                          "START arg1..argn - passes parameters to game\n";

struct SwitchCase {
  const char* name;
  std::vector<std::string> args;
  std::string expected;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const SwitchCase& c, std::ostream* out) { *out << c.name; }

class SwitchTest : public ::testing::TestWithParam<SwitchCase> {};

// No keys are scripted, so a false `keysRanOut` shows that the switch ends the program by itself.
TEST_P(SwitchTest, WritesItsScreenAndReturnsZero) {
  StartTestPlatform();
  DataFolder folder;  // empty: a switch must not load anything
  const ShellEnding run = RunShell(GetParam().args);
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.end.code, 0);
  EXPECT_FALSE(run.end.byExec);
  EXPECT_FALSE(run.end.keysRanOut);
  EXPECT_EQ(HeadlessStdout(), GetParam().expected);
  // Written on a cleared screen from the top-left corner.
  EXPECT_EQ(Row(1).substr(0, 27), "Tarnwick Text Shell Program");
}

// The switch matches in either letter case, and a /? after /VER still gives the identity, not the
// help.
INSTANTIATE_TEST_SUITE_P(Switches, SwitchTest,
                         ::testing::Values(SwitchCase{"Version", {"/VER"}, kIdentity},
                                           SwitchCase{"VersionSmallLetters", {"/ver"}, kIdentity},
                                           SwitchCase{"VersionWhateverFollows", {"/Ver", "x", "/?"}, kIdentity},
                                           SwitchCase{"Help", {"/?"}, kHelp}),
                         [](const auto& info) { return std::string(info.param.name); });

struct LoadFailure {
  const char* name;
  std::vector<std::string> missing;
  std::string nameFile;  // contents of NAME.SHL
  std::string message;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const LoadFailure& c, std::ostream* out) { *out << c.name; }

class LoadFailureTest : public ::testing::TestWithParam<LoadFailure> {};

TEST_P(LoadFailureTest, EndsWithItsMessageOnAClearedScreen) {
  StartTestPlatform();
  DataFolder folder;
  WriteWorkingSet(folder);
  // Written after the working set so that each case chooses the name.
  folder.Write("NAME.SHL", GetParam().nameFile);
  for (const std::string& file : GetParam().missing) folder.Remove(file);
  const ShellEnding run = RunShell({});
  ASSERT_TRUE(run.ended);
  EXPECT_FALSE(run.end.byExec);
  EXPECT_FALSE(run.end.keysRanOut);
  EXPECT_EQ(run.end.code, 0);
  EXPECT_EQ(HeadlessStdout(), GetParam().message);
  // The message without its newline. Row 1 holds it padded with blanks: "SHELL ERROR : Can't load
  // file MENU.SHL." is 39 characters followed by 41 blanks.
  const std::string firstLine = GetParam().message.substr(0, GetParam().message.size() - 1);
  EXPECT_EQ(Row(1), firstLine + std::string(80 - firstLine.size(), ' '));
  for (int row = 2; row <= 25; ++row) EXPECT_EQ(Row(row), std::string(80, ' ')) << "row " << row;
  EXPECT_EQ(ScreenCellAttr(1, 1), 0x07);
  EXPECT_EQ(ScreenCellAttr(80, 25), 0x07);
  EXPECT_TRUE(ConsoleCursorVisible());
  // The newline after the message leaves the cursor at column 1 of row 2.
  EXPECT_EQ(ConsoleWhereX(), 1);
  EXPECT_EQ(ConsoleWhereY(), 2);
}

// The files are loaded in a fixed order. With ORDER.SHL, INSTRUCT.SHL and NAME.SHL all missing,
// INSTRUCT.SHL is reported, so it is loaded before the other two.
INSTANTIATE_TEST_SUITE_P(
    Files, LoadFailureTest,
    ::testing::Values(
        LoadFailure{"NoBackground", {"BKGND.SHL"}, "GAME", "SHELL ERROR : Can't load file BKGND.SHL.\n"},
        LoadFailure{"NoMenu", {"MENU.SHL"}, "GAME", "SHELL ERROR : Can't load file MENU.SHL.\n"},
        LoadFailure{"NoProducts", {"PRODUCTS.SHL"}, "GAME", "SHELL ERROR : Can't load file PRODUCTS.SHL.\n"},
        LoadFailure{"NoInstruct", {"INSTRUCT.SHL"}, "GAME", "SHELL ERROR : Can't load file INSTRUCT.SHL.\n"},
        LoadFailure{"NoQuick", {"QUICK.SHL"}, "GAME", "SHELL ERROR : Can't load file QUICK.SHL.\n"},
        LoadFailure{"NoOrder", {"ORDER.SHL"}, "GAME", "SHELL ERROR : Can't load file ORDER.SHL.\n"},
        LoadFailure{"NoName", {"NAME.SHL"}, "GAME", "SHELL ERROR : Can't load file NAME.SHL.\n"},
        LoadFailure{"FirstMissingInLoadingOrder",
                    {"ORDER.SHL", "INSTRUCT.SHL", "NAME.SHL"},
                    "GAME",
                    "SHELL ERROR : Can't load file INSTRUCT.SHL.\n"},
        LoadFailure{"NameOfNineBytes", {}, "ABCDEFGHI", "SHELL ERRROR : Executable name longer than 8 characters.\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Eight bytes is the longest name accepted, where nine fail. `keysRanOut` means the menu was up
// and waiting for a key.
TEST(Startup, NameOfEightBytesIsAcceptedAndTheMenuComesUp) {
  StartTestPlatform();
  DataFolder folder;
  WriteWorkingSet(folder);
  folder.Write("NAME.SHL", "ABCDEFGH");
  const ShellEnding run = RunShell({});
  ASSERT_TRUE(run.ended);
  EXPECT_TRUE(run.end.keysRanOut);  // waiting at the menu
  EXPECT_TRUE(ScreenShows("Main menu text"));
  EXPECT_FALSE(ConsoleCursorVisible());
}

// Only the lower-case menu.shl exists, and its text is what appears.
TEST(Startup, NameFilesMatchRegardlessOfLetterCase) {
  StartTestPlatform();
  DataFolder folder;
  WriteWorkingSet(folder);
  folder.Remove("MENU.SHL");
  folder.Write("menu.shl", "Lower case menu\r\n^EP\r\n");
  const ShellEnding run = RunShell({});
  ASSERT_TRUE(run.ended);
  EXPECT_TRUE(run.end.keysRanOut);
  EXPECT_TRUE(ScreenShows("Lower case menu"));
}

TEST(Startup, ShortBackgroundIsDrawnAsFarAsItGoes) {
  StartTestPlatform();
  DataFolder folder;
  WriteWorkingSet(folder);
  // The 7-byte prefix plus 80 cells of two bytes, which is row 1 only.
  folder.Write("BKGND.SHL", TestBackground().substr(0, 7 + 160));  // the first row only
  const ShellEnding run = RunShell({});
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(ScreenCellChar(80, 1), 0xB0);
  EXPECT_EQ(ScreenCellAttr(80, 1), 0x17);
  // Rows past the end of the file are left blank, with attribute 07h.
  EXPECT_EQ(ScreenCellChar(80, 24), ' ');
  EXPECT_EQ(ScreenCellAttr(80, 24), 0x07);
}

}  // namespace
