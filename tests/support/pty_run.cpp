/*
 * Runs a child process on a pseudo-terminal and lets the test play the user. StartOnPty opens the
 * master and the slave, sets the size to 80x25, saves the slave's modes and forks a child that
 * takes the slave as its controlling terminal and its standard streams. The parent writes keys to
 * the master with Type and collects the screen's bytes in `output` through ReadSome and ReadUntil.
 * Finish reaps the child. ExpectModesAsFound then reads the modes through the slave the parent
 * still holds, and ClosePty comes last.
 */
#include "tests/support/pty_run.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// ReadUntil's limit: 250 rounds of 20 ms.
constexpr int kPatienceMs = 5000;
}  // namespace

void SetSize(int fd, int columns, int rows) {
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  ioctl(fd, TIOCSWINSZ, &size);
}

PtyRun StartOnPty(const std::function<int()>& body) {
  PtyRun run;
  run.master = posix_openpt(O_RDWR | O_NOCTTY);
  // On failure the run comes back with `child` still -1, and no process is started.
  if (run.master < 0 || grantpt(run.master) != 0 || unlockpt(run.master) != 0) {
    ADD_FAILURE() << "no pseudo-terminal";
    return run;
  }
  const std::string name = ptsname(run.master);
  run.slave = open(name.c_str(), O_RDWR | O_NOCTTY);
  SetSize(run.master, 80, 25);
  // Saved before the fork, so it holds the modes from before the child could change them.
  tcgetattr(run.slave, &run.before);
  run.child = fork();
  if (run.child == 0) {
    // setsid makes the child a session leader without a controlling terminal, so it can take the
    // pty as its own.
    setsid();
    // The terminal the tests mean, whatever the one running them is.
    setenv("TERM", "xterm", 1);
    unsetenv("COLORTERM");
    unsetenv("TEXTSHELL_COLORS");
    const int tty = open(name.c_str(), O_RDWR);  // the first tty a session leader opens becomes its own
    ioctl(tty, TIOCSCTTY, 0);
    dup2(tty, STDIN_FILENO);
    dup2(tty, STDOUT_FILENO);
    dup2(tty, STDERR_FILENO);
    close(run.master);
    rlimit noCore{0, 0};
    // No core file from a child that crashes or is killed.
    setrlimit(RLIMIT_CORE, &noCore);
    // _exit skips the parent's exit handlers, which the forked child inherited. The child's exit
    // code is whatever `body` returns.
    _exit(body());
  }
  return run;
}

bool PtyAvailable() {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0) return false;
  close(master);
  return true;
}

bool ReadSome(PtyRun& run, int timeoutMs) {
  pollfd ready{run.master, POLLIN, 0};
  if (poll(&ready, 1, timeoutMs) <= 0) return false;
  char bytes[4096];
  const ssize_t got = read(run.master, bytes, sizeof bytes);
  if (got <= 0) return false;
  run.output.append(bytes, static_cast<size_t>(got));
  return true;
}

bool ReadUntil(PtyRun& run, const std::string& text, int times) {
  for (int waited = 0; waited < kPatienceMs; waited += 20) {
    int seen = 0;
    // Searching again from at + 1 counts overlapping matches, so "aa" occurs twice in "aaa".
    for (size_t at = run.output.find(text); at != std::string::npos; at = run.output.find(text, at + 1)) ++seen;
    if (seen >= times) return true;
    // `waited` counts rounds. A round returns early when data arrives, so the real wait can be
    // shorter than kPatienceMs.
    ReadSome(run, 20);
  }
  ADD_FAILURE() << "never saw " << text << " in " << run.output.size() << " bytes";
  return false;
}

void Type(PtyRun& run, const std::string& keys) {
  ASSERT_EQ(write(run.master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
}

int Finish(PtyRun& run, int patienceMs) {
  int status = 0;
  for (int waited = 0;; waited += 20) {
    // Reading between the non-blocking checks keeps collecting output while the child runs.
    if (waitpid(run.child, &status, WNOHANG) == run.child) break;
    if (waited > patienceMs) {
      ADD_FAILURE() << "child still running";
      kill(run.child, SIGKILL);
      // After SIGKILL, a blocking wait reaps the child.
      waitpid(run.child, &status, 0);
      break;
    }
    ReadSome(run, 20);
  }
  // Drains whatever is left, without waiting.
  while (ReadSome(run, 0)) {
  }
  return status;
}

void ExpectModesAsFound(const PtyRun& run) {
  termios after{};
  // Works after the child has ended, because the parent kept its own slave descriptor open.
  ASSERT_EQ(tcgetattr(run.slave, &after), 0);
  EXPECT_EQ(after.c_iflag, run.before.c_iflag);
  EXPECT_EQ(after.c_oflag, run.before.c_oflag);
  EXPECT_EQ(after.c_cflag, run.before.c_cflag);
  EXPECT_EQ(after.c_lflag, run.before.c_lflag);
  EXPECT_EQ(std::memcmp(after.c_cc, run.before.c_cc, sizeof after.c_cc), 0);
}

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

void ClosePty(PtyRun& run) {
  close(run.master);
  close(run.slave);
}
