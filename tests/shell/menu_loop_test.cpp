/*
 * Drives the shell's menu loop on the headless test platform and checks where each run of keys
 * leads. Each test starts a fresh platform and writes the working set of documents into a new data
 * folder. It then sets the printer status, scripts the keys and runs the shell until it ends.
 * Afterwards it inspects the screen that waits, the bytes and documents recorded on the printer,
 * or the hand-over to another program. One parameterised table walks the menu and printing states.
 * A second table covers the hand-over to GAME.EXE and TXTVIEW.EXE, including a start that fails,
 * with or without a reason from the platform.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "platform/dos_host.h"
#include "tests/support/test_platform.h"
#include "shell_fixture.h"

namespace {

// An extended key is scripted as 0 followed by its second code, as in the paging pairs of
// InstructPagedOn and the F1 pair below.
constexpr int kEsc = 27;
constexpr int kEnter = 13;

// Texts looked for with ScreenShows to tell which screen the shell ended on.
const char kMenuScreen[] = "Main menu text";
const char kOptionsScreen[] = "PRINTING OPTIONS";
const char kManualConfirm[] = "You have chosen to print out this Manual.";
const char kOrderConfirm[] = "You have chosen to print the Order Form.";
const char kProblemScreen[] = "There seems to be a problem";
const char kDoneScreen[] = "PRINTING IS DONE.";

// printed entries must appear on paper in the listed order, and notPrinted entries must not appear
// anywhere.
struct MenuCase {
  const char* name;
  std::vector<int> keys;
  bool printerReady;
  std::string screenAtEnd;          // what waits for a key when the script runs out
  std::vector<std::string> printed;  // document texts found on paper, in order
  std::vector<std::string> notPrinted;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const MenuCase& c, std::ostream* out) { *out << c.name; }

class MenuStateTest : public ::testing::TestWithParam<MenuCase> {};

TEST_P(MenuStateTest, KeysLeadToTheirScreen) {
  const MenuCase& c = GetParam();
  StartTestPlatform();
  DataFolder folder;
  WriteWorkingSet(folder);
  // 0x90 is the status given for a ready printer and 0x08 the one for a printer that is not ready.
  HeadlessSetPrinterStatus(c.printerReady ? 0x90 : 0x08);
  HeadlessScriptKeys(c.keys);
  const ShellEnding run = RunShell({});
  ASSERT_TRUE(run.ended);
  // The run must end because the script ran out, not by exec, so the checked screen is the one
  // waiting for the next key.
  EXPECT_TRUE(run.end.keysRanOut);
  EXPECT_TRUE(ScreenShows(c.screenAtEnd)) << "expected " << c.screenAtEnd;
  const std::string& paper = HeadlessPrinterBytes();
  // Each text is searched from where the previous one was found, which checks the order. Because
  // from stays at the match's start, two equal entries both pass on one occurrence.
  size_t from = 0;
  for (const std::string& text : c.printed) {
    const size_t at = paper.find(text, from);
    EXPECT_NE(at, std::string::npos) << text << " not printed in order";
    if (at != std::string::npos) from = at;
  }
  for (const std::string& text : c.notPrinted) EXPECT_EQ(paper.find(text), std::string::npos) << text;
  // With nothing expected on paper, any printed byte fails, so merely showing a document never
  // reaches the printer.
  if (c.printed.empty()) {
    EXPECT_TRUE(paper.empty());
  }
}

// Generated test names come from each case's name. Confirming a print with the printer not ready
// leads to the problem screen, and Enter or ESC there goes back to the confirmation. The manual
// prints four documents in order without the order form, and the order form prints alone.
INSTANTIATE_TEST_SUITE_P(
    StateTable, MenuStateTest,
    ::testing::Values(
        MenuCase{"MenuWaits", {}, true, kMenuScreen, {}, {}},
        MenuCase{"OtherKeysIgnoredAtMenu", {'9', 'a', '0'}, true, kMenuScreen, {}, {}},
        MenuCase{"QuickShown", {'1'}, true, "Quick notes", {}, {}},
        MenuCase{"InstructShown", {'2'}, true, "Instructions one", {}, {}},
        MenuCase{"InstructPagedOn", {'2', 0, 81, 0, 81}, true, "Instructions three", {}, {}},
        MenuCase{"ProductsShown", {'3'}, true, "Products list", {}, {}},
        MenuCase{"DocumentEscBackToMenu", {'2', kEsc}, true, kMenuScreen, {}, {}},
        MenuCase{"PrintOptions", {'4'}, true, kOptionsScreen, {}, {}},
        MenuCase{"OptionsOnlyOneTwoEsc", {'4', '3', kEnter, 'x'}, true, kOptionsScreen, {}, {}},
        MenuCase{"OptionsEscToMenu", {'4', kEsc}, true, kMenuScreen, {}, {}},
        MenuCase{"ManualConfirm", {'4', '1'}, true, kManualConfirm, {}, {}},
        MenuCase{"ManualConfirmEscToMenu", {'4', '1', kEsc}, true, kMenuScreen, {}, {}},
        MenuCase{"ManualProblem", {'4', '1', kEnter}, false, kProblemScreen, {}, {}},
        MenuCase{"ManualProblemEnterBack", {'4', '1', kEnter, kEnter}, false, kManualConfirm, {}, {}},
        MenuCase{"ManualProblemEscBack", {'4', '1', kEnter, kEsc}, false, kManualConfirm, {}, {}},
        MenuCase{"ManualPrintedThenDone",
                 {'4', '1', kEnter},
                 true,
                 kDoneScreen,
                 {"Main menu text", "Quick notes", "Instructions three", "Products list"},
                 {"Order form"}},
        MenuCase{"OrderConfirm", {'4', '2'}, true, kOrderConfirm, {}, {}},
        MenuCase{"OrderConfirmEscToMenu", {'4', '2', kEsc}, true, kMenuScreen, {}, {}},
        MenuCase{"OrderProblem", {'4', '2', kEnter}, false, kProblemScreen, {}, {}},
        MenuCase{"OrderProblemBack", {'4', '2', kEnter, kEsc}, false, kOrderConfirm, {}, {}},
        MenuCase{"OrderPrintedThenDone",
                 {'4', '2', kEnter},
                 true,
                 kDoneScreen,
                 {"Order form"},
                 {"Main menu text", "Quick notes"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MenuLoop, DoneScreenTakesAnyKeyEscIncluded) {
  // Each key gets a run of its own from a fresh platform and folder.
  const std::vector<std::vector<int>> anyKeys = {{kEsc}, {'z'}, {0, 59}};  // ESC, a letter, F1
  for (const std::vector<int>& key : anyKeys) {
    StartTestPlatform();
    DataFolder folder;
    WriteWorkingSet(folder);
    HeadlessSetPrinterStatus(0x90);
    // Holding the last key until four documents are on paper makes it land on the done screen
    // instead of interrupting the printing; four false entries then mean no document was
    // cancelled.
    ScriptHoldKeysUntilDocuments(4);  // the key comes once the manual is on paper
    HeadlessScriptKeys({'4', '1', kEnter});
    HeadlessScriptKeys(key);
    const ShellEnding run = RunShell({});
    ASSERT_TRUE(run.ended);
    EXPECT_TRUE(ScreenShows(kMenuScreen)) << key[0];
    EXPECT_EQ(HeadlessPrinterDocuments(), std::vector<bool>(4, false)) << key[0];
  }
}

TEST(MenuLoop, ManualPrintingShowsItsProgressTexts) {
  StartTestPlatform();
  DataFolder folder;
  WriteWorkingSet(folder);
  HeadlessSetPrinterStatus(0x90);
  // Stopping once the first manual document reaches paper freezes the screen mid-print, so the
  // progress texts and their attributes are read while printing is under way, and the confirmation
  // screen must already be gone.
  ScriptStopWhenPrinted("Main menu text");
  HeadlessScriptKeys({'4', '1', kEnter});
  const ShellEnding run = RunShell({});
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(Row(12).substr(29, 23), "Printing User's Manual.");
  EXPECT_EQ(ScreenCellAttr(30, 12), 0x71);
  EXPECT_EQ(Row(22).substr(30, 18), "Press ESC to abort");
  EXPECT_EQ(ScreenCellAttr(31, 22), 0x74);
  EXPECT_EQ(ScreenCellChar(1, 1), 0xB0);  // over the background
  EXPECT_FALSE(ScreenShows(kManualConfirm));
}

TEST(MenuLoop, OrderFormPrintsUnderItsConfirmationScreen) {
  StartTestPlatform();
  DataFolder folder;
  WriteWorkingSet(folder);
  HeadlessSetPrinterStatus(0x90);
  // The run stops while the order form prints, and the confirmation screen must still be showing
  // at that moment.
  ScriptStopWhenPrinted("Order form");
  HeadlessScriptKeys({'4', '2', kEnter});
  const ShellEnding run = RunShell({});
  ASSERT_TRUE(run.ended);
  EXPECT_TRUE(ScreenShows(kOrderConfirm));
}

TEST(MenuLoop, EscDuringTheThirdManualDocumentSkipsTheFourthAndTheDoneScreen) {
  StartTestPlatform();
  DataFolder folder;
  WriteWorkingSet(folder);
  HeadlessSetPrinterStatus(0x90);
  // ESC is held until the third manual document has started on paper. It cancels that document,
  // which is recorded as the last of three, so the fourth never starts. The shell returns to the
  // menu, skipping the done screen, and then waits there until the keys run out.
  ScriptHoldKeysUntilPrinted("Instructions one");
  HeadlessScriptKeys({'4', '1', kEnter, kEsc});
  const ShellEnding run = RunShell({});
  ASSERT_TRUE(run.ended);
  EXPECT_TRUE(run.end.keysRanOut);
  const std::string& paper = HeadlessPrinterBytes();
  EXPECT_NE(paper.find("Quick notes"), std::string::npos);
  EXPECT_EQ(paper.find("Instructions three"), std::string::npos);
  EXPECT_EQ(paper.find("Products list"), std::string::npos);
  EXPECT_TRUE(ScreenShows(kMenuScreen));
  EXPECT_FALSE(ScreenShows(kDoneScreen));
  ASSERT_EQ(HeadlessPrinterDocuments().size(), 3u);
  EXPECT_TRUE(HeadlessPrinterDocuments().back());  // the third was cancelled
}

TEST(MenuLoop, EscDuringTheOrderFormReturnsToTheMenu) {
  StartTestPlatform();
  DataFolder folder;
  WriteWorkingSet(folder);
  // A two-page order form replaces the working set's, so an ESC after page one still has a page
  // left to skip.
  folder.Write("ORDER.SHL", "Order page one\r\n^EP\r\nOrder page two\r\n^EP\r\n");
  HeadlessSetPrinterStatus(0x90);
  ScriptHoldKeysUntilPrinted("Order page one");
  HeadlessScriptKeys({'4', '2', kEnter, kEsc});
  const ShellEnding run = RunShell({});
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(HeadlessPrinterBytes().find("Order page two"), std::string::npos);
  EXPECT_TRUE(ScreenShows(kMenuScreen));
}

// key is pressed at the menu, program and execArgs are what the recorded hand-over must hold, and
// failure is the exact stdout text when the start fails.
struct ExecCase {
  const char* name;
  std::vector<std::string> shellArgs;
  int key;
  std::string program;
  std::vector<std::string> execArgs;
  std::string failure;
  std::string standIn;  // the program beside the shell offered for a DOS program; empty: none
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ExecCase& c, std::ostream* out) { *out << c.name; }

class ExecTest : public ::testing::TestWithParam<ExecCase> {};

TEST_P(ExecTest, HandsOverWithItsArguments) {
  const ExecCase& c = GetParam();
  StartTestPlatform();
  DataFolder folder;
  WriteWorkingSet(folder);
  HeadlessScriptKeys({c.key});
  const ShellEnding run = RunShell(c.shellArgs);
  ASSERT_TRUE(run.ended);
  EXPECT_TRUE(run.end.byExec);
  ASSERT_EQ(HeadlessExecs().size(), 1u);
  EXPECT_EQ(HeadlessExecs()[0].program, c.program);
  EXPECT_EQ(HeadlessExecs()[0].args, c.execArgs);
  if (c.standIn.empty()) {
    EXPECT_EQ(HeadlessExecs()[0].dosStandIn, "");
  } else {
    // The build puts the programs and the tests in one folder.
    const std::string beside = ProgramBesideThisOne(c.standIn);
    ASSERT_FALSE(beside.empty()) << c.standIn << " is not built beside the tests";
    EXPECT_EQ(HeadlessExecs()[0].dosStandIn, beside);
  }
  // The menu screen stays as it is at the hand-over.
  EXPECT_TRUE(ScreenShows(kMenuScreen));
}

TEST_P(ExecTest, FailedStartEndsWithItsMessage) {
  const ExecCase& c = GetParam();
  StartTestPlatform();
  DataFolder folder;
  WriteWorkingSet(folder);
  HeadlessSetExecFails(true);
  HeadlessScriptKeys({c.key});
  const ShellEnding run = RunShell(c.shellArgs);
  ASSERT_TRUE(run.ended);
  EXPECT_FALSE(run.end.byExec);
  EXPECT_EQ(run.end.code, 0);
  EXPECT_EQ(HeadlessStdout(), c.failure);
  // The comparison leaves out failure's last character, its newline, which the screen row does not
  // hold.
  EXPECT_EQ(Row(1).substr(0, c.failure.size() - 1), c.failure.substr(0, c.failure.size() - 1));
}

// The platform's reason follows the message on a line of its own, below it on the screen.
TEST_P(ExecTest, FailedStartWithAReasonAddsItsLine) {
  const ExecCase& c = GetParam();
  StartTestPlatform();
  DataFolder folder;
  WriteWorkingSet(folder);
  const std::string why = "X.EXE is a DOS program, and no DOS machine is installed: install the dosbox package";
  HeadlessSetExecFails(true, why);
  HeadlessScriptKeys({c.key});
  const ShellEnding run = RunShell(c.shellArgs);
  ASSERT_TRUE(run.ended);
  EXPECT_FALSE(run.end.byExec);
  EXPECT_EQ(run.end.code, 0);
  EXPECT_EQ(HeadlessStdout(), c.failure + why + "\n");
  EXPECT_EQ(Row(1).substr(0, c.failure.size() - 1), c.failure.substr(0, c.failure.size() - 1));
  // The reason is longer than 80 characters, so only its first 80 are compared on row 2.
  EXPECT_EQ(Row(2).substr(0, 80), why.substr(0, 80));
}

// The game always gets "start", then the shell's own arguments, then /DETOUR and /NODR. The viewer
// gets fixed arguments whatever the shell was given, and its failure message ends with a period
// before the newline.
INSTANTIATE_TEST_SUITE_P(
    HandOver, ExecTest,
    ::testing::Values(
        ExecCase{"GameWithoutArguments", {}, '5', "GAME.EXE", {"start", "/DETOUR", "/NODR"},
                 "SHELL ERROR : Couldn't find executable GAME.EXE\n", ""},
        ExecCase{"GameGetsShellArgumentsFirst",
                 {"-level", "3", "/VER"},
                 '5',
                 "GAME.EXE",
                 {"start", "-level", "3", "/VER", "/DETOUR", "/NODR"},
                 "SHELL ERROR : Couldn't find executable GAME.EXE\n", ""},
        ExecCase{"ViewerOnEsc", {}, kEsc, "TXTVIEW.EXE", {"start", "LAST.SHL", "ENDSCN.SCN"},
                 "SHELL ERROR : Couldn't find executable TXTVIEW.EXE.\n", "txtview"},
        ExecCase{"ViewerIgnoresShellArguments",
                 {"one", "two"},
                 kEsc,
                 "TXTVIEW.EXE",
                 {"start", "LAST.SHL", "ENDSCN.SCN"},
                 "SHELL ERROR : Couldn't find executable TXTVIEW.EXE.\n",
                 "txtview"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MenuLoop, MenuWithoutPageEndStillAnswersItsKeys) {
  StartTestPlatform();
  DataFolder folder;
  WriteWorkingSet(folder);
  // Without ^EP the menu still ignores the unknown key 'x' and answers '5' by handing over to the
  // game.
  folder.Write("MENU.SHL", "A menu with no page end^XX\r\n");
  HeadlessScriptKeys({'x', '5'});
  const ShellEnding run = RunShell({});
  ASSERT_TRUE(run.ended);
  EXPECT_TRUE(run.end.byExec);
  ASSERT_EQ(HeadlessExecs().size(), 1u);
  EXPECT_EQ(HeadlessExecs()[0].program, "GAME.EXE");
}

TEST(MenuLoop, LastByteOfADocumentIsNeverShown) {
  StartTestPlatform();
  DataFolder folder;
  WriteWorkingSet(folder);
  // The '!' is the document's final byte, placed right after the page end, and it must not appear
  // on screen.
  folder.Write("QUICK.SHL", "Last byte hidden^EP!");
  HeadlessScriptKeys({'1'});
  const ShellEnding run = RunShell({});
  ASSERT_TRUE(run.ended);
  EXPECT_TRUE(ScreenShows("Last byte hidden"));
  EXPECT_FALSE(ScreenShows("!"));
}

}  // namespace
