// The real terminal backend, driven through a pseudo-terminal: each case runs in a child
// process whose controlling terminal is the pty; this process plays the user and the screen.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "platform/start.h"
#include "platform/stop.h"
#include "platform/terminal_backend.h"
#include "platform/backend.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/process.h"
#include "platform/terminal.h"
#include "platform/video.h"
#include "tests/support/pty_run.h"

namespace {

TEST(TerminalOnPty, PaintsThenGivesTheTerminalBackAsFound) {
  if (!PtyAvailable()) GTEST_SKIP() << "no pseudo-terminals on this machine";
  PtyRun run = StartOnPty([]() -> int {
    PlatformStart(TerminalBackend());
    ConsoleGotoXY(3, 2);
    ConsoleTextAttr(0x1E);
    ConsolePrintRun("Hello");
    ConsoleCursorHidden();
    ConsoleFlush();
    ConsoleGotoXY(1, 4);
    ProcessExit(0);
  });
  const int status = Finish(run);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(run.output.rfind("\x1b[?2026h\x1b[0m\x1b[H\x1b[2J", 0), 0u) << "the first flush clears the terminal";
  EXPECT_NE(run.output.find("\x1b[93;44mHello"), std::string::npos);
  // At exit: the cursor to the program's cursor, plain colours, and visible again.
  EXPECT_TRUE(EndsWith(run.output, "\x1b[4H\x1b[?2026l\x1b[0m\x1b[?25h")) << run.output.substr(run.output.size() - 30);
  ExpectModesAsFound(run);
  ClosePty(run);
}

TEST(TerminalOnPty, KeysDecodedAndEscAloneComesPromptly) {
  if (!PtyAvailable()) GTEST_SKIP() << "no pseudo-terminals on this machine";
  PtyRun run = StartOnPty([]() -> int {
    PlatformStart(TerminalBackend());
    ConsolePrintRun("Press keys");
    const int keys[] = {KeyRead(), KeyRead(), KeyRead(), KeyRead(), KeyRead()};
    const int wanted[] = {0, 72, 27, 13, 'q'};
    ProcessExit(std::memcmp(keys, wanted, sizeof keys) == 0 ? 0 : 10);
  });
  ReadUntil(run, "\x1b[?25h");
  Type(run, "\x1b[A");
  Type(run, "\x1b");
  usleep(200 * 1000);  // longer than the wait for the rest of a sequence
  Type(run, "\rq");
  const int status = Finish(run);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  ExpectModesAsFound(run);
  ClosePty(run);
}

// Keys typed while the program runs and not read by it stay for whatever runs next.
TEST(TerminalOnPty, UnreadKeysSurviveTheRestore) {
  if (!PtyAvailable()) GTEST_SKIP() << "no pseudo-terminals on this machine";
  PtyRun run = StartOnPty([]() -> int {
    PlatformStart(TerminalBackend());
    VideoSetMode3();
    ConsoleFlush();
    usleep(300 * 1000);  // keys arrive now, while the terminal is raw
    TerminalRestore(VideoPicture(), false);
    pollfd ready{STDIN_FILENO, POLLIN, 0};
    if (poll(&ready, 1, 2000) != 1) return 11;
    char line[16] = {};
    const ssize_t got = read(STDIN_FILENO, line, sizeof line - 1);
    return got == 4 && std::strcmp(line, "xyz\n") == 0 ? 0 : 12;
  });
  ReadUntil(run, "\x1b[?25h");
  Type(run, "xyz\n");
  const int status = Finish(run);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  ExpectModesAsFound(run);
  ClosePty(run);
}

TEST(TerminalOnPty, EndingSignalsRestoreTheTerminal) {
  if (!PtyAvailable()) GTEST_SKIP() << "no pseudo-terminals on this machine";
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    PtyRun run = StartOnPty([]() -> int {
      PlatformStart(TerminalBackend());
      ConsoleCursorHidden();
      ConsoleTextAttr(0x4F);
      ConsolePrintRun("busy");
      ConsoleFlush();
      for (;;) pause();
      return 0;
    });
    ReadUntil(run, "\x1b[?25l");
    kill(run.child, signal);
    const int status = Finish(run);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    EXPECT_TRUE(EndsWith(run.output, "\x1b[0m\x1b[?25h"));
    ExpectModesAsFound(run);
    ClosePty(run);
  }
}

TEST(TerminalOnPty, ResizeRepaintsAndSmallTerminalSaysSo) {
  if (!PtyAvailable()) GTEST_SKIP() << "no pseudo-terminals on this machine";
  PtyRun run = StartOnPty([]() -> int {
    PlatformStart(TerminalBackend());
    VideoSetMode3();
    ProcessExit(KeyRead() == 'q' ? 0 : 10);
  });
  ReadUntil(run, "\x1b[2J");
  ReadUntil(run, "\x1b[?25h");
  SetSize(run.master, 60, 20);
  ReadUntil(run, "Needs an 80x25 terminal; this one is 60x20.");
  SetSize(run.master, 80, 25);
  ReadUntil(run, "\x1b[2J", 3);
  Type(run, "q");
  const int status = Finish(run);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  ExpectModesAsFound(run);
  ClosePty(run);
}

// The backend's size is the terminal's, not the PC screen's.
TEST(TerminalOnPty, SizeIsTheTerminalsOwn) {
  if (!PtyAvailable()) GTEST_SKIP() << "no pseudo-terminals on this machine";
  PtyRun run = StartOnPty([]() -> int {
    SetSize(STDIN_FILENO, 132, 43);
    PlatformStart(TerminalBackend());
    const DisplaySize size = ActiveBackend().size();
    ProcessExit(size.columns == 132 && size.rows == 43 ? 0 : 10);
  });
  const int status = Finish(run);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  ExpectModesAsFound(run);
  ClosePty(run);
}

// Standard output on the terminal lands in video memory at the cursor, DOS fashion.
TEST(TerminalOnPty, StandardOutputGoesThroughTheScreen) {
  if (!PtyAvailable()) GTEST_SKIP() << "no pseudo-terminals on this machine";
  PtyRun run = StartOnPty([]() -> int {
    PlatformStart(TerminalBackend());
    ConsoleGotoXY(5, 3);
    StdoutPrintf("hello\nworld");
    const uint8_t* video = VideoMemory();
    const bool placed = std::memcmp(video + (2 * 80 + 4) * 2, "h", 1) == 0 &&
                        std::memcmp(video + (3 * 80 + 0) * 2, "w", 1) == 0;
    const bool cursor = ConsoleWhereX() == 6 && ConsoleWhereY() == 4;
    TerminalRestore(VideoPicture(), false);
    return placed && cursor ? 0 : 10;
  });
  const int status = Finish(run);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  // The first paint shows "hello" on row 3 from column 5: four blanks lead the row.
  EXPECT_NE(run.output.find("    hello   "), std::string::npos);
  EXPECT_NE(run.output.find("world   "), std::string::npos);
  ClosePty(run);
}

// A program that only prints (a usage text) leaves what the terminal showed in place and
// prints below it, as on the PC where video memory keeps the last program's screen.
TEST(TerminalOnPty, OnlyPrintingLeavesTheTerminalAsItWas) {
  if (!PtyAvailable()) GTEST_SKIP() << "no pseudo-terminals on this machine";
  PtyRun run = StartOnPty([]() -> int {
    PlatformStart(TerminalBackend());
    StdoutPrintf("usage: line one\nline two\n");
    ProcessExit(1);
  });
  const int status = Finish(run);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  EXPECT_EQ(run.output, "usage: line one\r\nline two\r\n\x1b[0m\x1b[?25h");
  ExpectModesAsFound(run);
  ClosePty(run);
}

// A failed exec takes the terminal back: raw again, and the next flush repaints it all.
TEST(TerminalOnPty, FailedExecTakesTheTerminalBack) {
  if (!PtyAvailable()) GTEST_SKIP() << "no pseudo-terminals on this machine";
  PtyRun run = StartOnPty([]() -> int {
    PlatformStart(TerminalBackend());
    VideoSetMode3();
    ConsoleFlush();
    if (ProcessExecv("no-such-program-here", {"no-such-program-here"}) != -1) return 10;
    if (!TerminalIsOpen()) return 11;
    termios modes{};
    tcgetattr(STDIN_FILENO, &modes);
    if ((modes.c_lflag & (ICANON | ECHO)) != 0) return 12;
    ConsoleFlush();
    ProcessExit(0);
  });
  const int status = Finish(run);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  size_t clears = 0;
  for (size_t at = run.output.find("\x1b[2J"); at != std::string::npos; at = run.output.find("\x1b[2J", at + 1))
    ++clears;
  EXPECT_EQ(clears, 2u);
  ExpectModesAsFound(run);
  ClosePty(run);
}

// The platform reports it; the program decides what it means (its own tests say how).
TEST(TerminalWithoutTty, KeyReadStops) {
  int errors[2];
  ASSERT_EQ(pipe(errors), 0);
  const pid_t child = fork();
  if (child == 0) {
    setsid();  // a new session has no controlling terminal
    setenv("TERM", "xterm", 1);
    dup2(errors[1], STDERR_FILENO);
    PlatformStart(TerminalBackend());
    if (TerminalIsOpen()) _exit(10);
    ConsoleClearScreen();
    ConsoleFlush();  // draws nothing, and does not fail
    try {
      KeyRead();
    } catch (const Stop& stop) {
      _exit(stop.kind() == StopKind::NoTerminal && stop.message() == "no terminal to read keys from" ? 0 : 12);
    }
    _exit(11);
  }
  close(errors[1]);
  std::string message;
  char bytes[256];
  for (ssize_t got; (got = read(errors[0], bytes, sizeof bytes)) > 0;) message.append(bytes, static_cast<size_t>(got));
  close(errors[0]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(message, "") << "the platform says nothing itself";
}

}  // namespace
