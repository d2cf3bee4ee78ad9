// What a stop of the system's code means for `start`: each kind as the program ends on it.
#include <gtest/gtest.h>

#include "platform/console.h"
#include "platform/stop.h"
#include "shell/shell_run.h"
#include "tests/support/test_platform.h"

namespace {

// One row of the table: the stop kind and message given to ShellStopped, and what the program must
// show afterwards.
struct StopCase {
  const char* name;
  StopKind kind;
  const char* message;
  int code;               // the exit code
  const char* stdoutText; // what reaches standard output
  bool clearsScreen;      // the error screen: grey on black, cleared, the cursor normal
};

void PrintTo(const StopCase& c, std::ostream* out) { *out << c.name; }

class ShellStop : public ::testing::TestWithParam<StopCase> {};

TEST_P(ShellStop, EndsAsTheShellEnds) {
  const StopCase& c = GetParam();
  StartTestPlatform();
  // An attribute other than 07h, text at column 10 row 5 and a hidden cursor make any clearing of
  // the screen visible in the checks below.
  ConsoleTextAttr(0x1E);
  ConsoleGotoXY(10, 5);
  ConsolePrintRun("menu");
  ConsoleCursorHidden();

  // Captured so that the last check can tell which kinds write their message to standard error.
  testing::internal::CaptureStderr();
  const int code = ShellStopped(Stop(c.kind, c.message));
  const std::string err = testing::internal::GetCapturedStderr();

  EXPECT_EQ(code, c.code);
  EXPECT_EQ(HeadlessStdout(), c.stdoutText);
  // Only the Error case clears the screen: grey attribute 07h, "SHELL ERROR " on row 1 and a blank
  // cell where "menu" was.
  if (c.clearsScreen) {
    EXPECT_EQ(ScreenRowText(1).substr(0, 12), "SHELL ERROR ");
    EXPECT_EQ(ScreenCellAttr(1, 1), 0x07);
    EXPECT_EQ(ScreenCellChar(10, 5), ' ') << "the menu was cleared";
    EXPECT_TRUE(ConsoleCursorVisible());
  } else {
    EXPECT_EQ(ScreenCellChar(10, 5), 'm') << "the screen stays as it was";
    EXPECT_FALSE(ConsoleCursorVisible()) << "the cursor stays as it was";
  }
  // The messages of NoTerminal and NoScreen go to standard error, and only theirs.
  const bool toStderr = c.kind == StopKind::NoTerminal || c.kind == StopKind::NoScreen;
  EXPECT_EQ(err.find(c.message) != std::string::npos, toStderr) << err;
}

// Only TerminalLost ends with code 1. Error and RefusedStream repeat their message on standard
// output, and the others write nothing there.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ShellStop,
    ::testing::Values(
        StopCase{"Error", StopKind::Error, "SHELL ERROR : Can't load file MENU.SHL.\n", 0,
                 "SHELL ERROR : Can't load file MENU.SHL.\n", true},
        StopCase{"RefusedStream", StopKind::RefusedStream, "WritePtr - unsupported ptr type\n", 0,
                 "WritePtr - unsupported ptr type\n", false},
        StopCase{"NoTerminal", StopKind::NoTerminal, "no terminal to read keys from", 0, "", false},
        StopCase{"NoScreen", StopKind::NoScreen, "this terminal (TERM=dumb) cannot show the screen", 0, "", false},
        StopCase{"TerminalLost", StopKind::TerminalLost, "the terminal was lost", 1, "", false}),
    [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

}  // namespace
