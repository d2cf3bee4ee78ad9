// Key to screen: `start` on the demo's data in a pseudo-terminal, where this program plays the
// user. It opens the instructions, then turns their pages with PgDn over and over, timing each
// turn from the write of the key to the read of the flush's last byte (the flush is framed as
// one synchronized update, so its end is the reset of mode 2026). Once per colour depth.
//
//   key_to_screen START DEMO_FOLDER [TURNS]      (default 300 timed turns a depth)
//
// Prints, per depth: median and 99th percentile of the turn time, and the bytes of each turn.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr char kEndOfFlush[] = "\x1b[?2026l";
constexpr char kPageDown[] = "\x1b[6~";
constexpr char kPageUp[] = "\x1b[5~";
constexpr int kPatienceMs = 20000;  // for any one flush, on a busy machine
constexpr int kSettleMs = 300;     // quiet after a flush that says the screen is complete
constexpr int kWarmUpCycles = 10;

using Clock = std::chrono::steady_clock;

struct Shell {
  int master = -1;
  int slave = -1;  // held open here too: a master whose slave is closed reads as an error
  pid_t child = -1;
};

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "key_to_screen: %s\n", what);
  std::exit(1);
}

Shell StartShell(const char* start, const char* folder, const char* colors) {
  Shell shell;
  shell.master = posix_openpt(O_RDWR | O_NOCTTY);
  if (shell.master < 0 || grantpt(shell.master) != 0 || unlockpt(shell.master) != 0) Fail("no pseudo-terminal");
  const std::string slaveName = ptsname(shell.master);
  shell.slave = open(slaveName.c_str(), O_RDWR | O_NOCTTY);
  if (shell.slave < 0) Fail("cannot open the pseudo-terminal's other end");
  winsize size{};
  size.ws_col = 80;
  size.ws_row = 25;
  ioctl(shell.master, TIOCSWINSZ, &size);
  shell.child = fork();
  if (shell.child < 0) Fail("fork failed");
  if (shell.child == 0) {
    setsid();
    const int slave = open(slaveName.c_str(), O_RDWR);  // the first tty opened: the controlling one
    if (slave < 0 || chdir(folder) != 0) _exit(127);
    dup2(slave, 0);
    dup2(slave, 1);
    dup2(slave, 2);
    if (slave > 2) close(slave);
    close(shell.master);
    close(shell.slave);
    unsetenv("COLORTERM");
    unsetenv("LC_ALL");
    unsetenv("LC_CTYPE");
    setenv("LANG", "C.UTF-8", 1);
    setenv("TERM", "xterm-256color", 1);
    setenv("TEXTSHELL_COLORS", colors, 1);
    execl(start, start, static_cast<char*>(nullptr));
    _exit(127);
  }
  return shell;
}

void Write(const Shell& shell, const char* bytes) {
  const size_t length = std::strlen(bytes);
  if (write(shell.master, bytes, length) != static_cast<ssize_t>(length)) Fail("write to the terminal failed");
}

bool EndsWithEndOfFlush(const std::string& got) {
  constexpr size_t kLength = sizeof kEndOfFlush - 1;
  return got.size() >= kLength && got.compare(got.size() - kLength, kLength, kEndOfFlush) == 0;
}

// Reads until what came ends a flush and then, for `quietMs`, nothing more comes. Returns
// everything read. With quietMs 0 it stops at the first end of a flush: a turn's one flush.
std::string ReadFlush(const Shell& shell, int quietMs = 0) {
  std::string got;
  char buffer[65536];
  const auto deadline = Clock::now() + std::chrono::milliseconds(kPatienceMs);
  for (;;) {
    if (quietMs == 0 && got.find(kEndOfFlush) != std::string::npos) return got;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) Fail("no flush came in time");
    const bool flushed = EndsWithEndOfFlush(got);
    pollfd ready{shell.master, POLLIN, 0};
    if (poll(&ready, 1, flushed ? quietMs : std::min(static_cast<int>(left), 100)) <= 0) {
      if (flushed) return got;
      if (waitpid(shell.child, nullptr, WNOHANG) != 0) Fail("the shell ended");
      continue;
    }
    const ssize_t count = read(shell.master, buffer, sizeof buffer);
    if (count <= 0) Fail("the terminal could not be read");
    got.append(buffer, static_cast<size_t>(count));
  }
}

void Stop(Shell& shell) {
  kill(shell.child, SIGTERM);
  int status = 0;
  for (int waited = 0; waitpid(shell.child, &status, WNOHANG) == 0; ++waited) {
    if (waited == 200) kill(shell.child, SIGKILL);
    // Whatever the shell writes on its way out is read, so that it never blocks on a full terminal.
    pollfd ready{shell.master, POLLIN, 0};
    char buffer[4096];
    if (poll(&ready, 1, 10) > 0 && read(shell.master, buffer, sizeof buffer) <= 0) usleep(10000);
  }
  close(shell.master);
  close(shell.slave);
}

struct TurnFigures {
  std::vector<double> microseconds;
  std::vector<size_t> bytesTo2;
  std::vector<size_t> bytesTo3;
};

// One timed PgDn; its bytes must be one whole flush. A key that turned no page would
// bring no flush at all, and the read would time out.
size_t TimedPageDown(const Shell& shell, TurnFigures& figures) {
  const auto before = Clock::now();
  Write(shell, kPageDown);
  const std::string turn = ReadFlush(shell);
  const auto after = Clock::now();
  if (turn.rfind("\x1b[?2026h", 0) != 0 || !EndsWithEndOfFlush(turn))
    Fail("a page turn's bytes were not one flush");
  figures.microseconds.push_back(std::chrono::duration<double, std::micro>(after - before).count());
  return turn.size();
}

double Percentile(std::vector<double> values, double share) {
  std::sort(values.begin(), values.end());
  const size_t index = static_cast<size_t>(share * static_cast<double>(values.size() - 1) + 0.5);
  return values[index];
}

size_t Median(std::vector<size_t> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void Measure(const char* start, const char* folder, const char* colors, int turns) {
  Shell shell = StartShell(start, folder, colors);
  // The splash, then the menu: both flushes are in once the terminal stays quiet.
  if (ReadFlush(shell, kSettleMs).find("Press number to select") == std::string::npos)
    Fail("the shell did not show its menu");
  Write(shell, "2");  // the instructions: three pages, each turn a flush of its own
  if (ReadFlush(shell, kSettleMs).find("Page 1 of 3") == std::string::npos) Fail("the instructions did not open");

  TurnFigures figures;
  TurnFigures warmUp;
  for (int cycle = 0; figures.microseconds.size() < static_cast<size_t>(turns); ++cycle) {
    TurnFigures& into = cycle < kWarmUpCycles ? warmUp : figures;
    into.bytesTo2.push_back(TimedPageDown(shell, into));
    into.bytesTo3.push_back(TimedPageDown(shell, into));
    Write(shell, kPageUp);
    ReadFlush(shell);
    Write(shell, kPageUp);
    ReadFlush(shell);
  }
  Stop(shell);

  std::printf("%-6s %5zu turns  median %7.1f us  p99 %7.1f us  bytes a turn: 1->2 %zu, 2->3 %zu\n", colors,
              figures.microseconds.size(), Percentile(figures.microseconds, 0.5),
              Percentile(figures.microseconds, 0.99), Median(figures.bytesTo2), Median(figures.bytesTo3));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: key_to_screen START DEMO_FOLDER [TURNS]\n");
    return 2;
  }
  const int turns = argc == 4 ? std::atoi(argv[3]) : 300;
  if (turns < 2) Fail("TURNS must be 2 or more");
  std::signal(SIGPIPE, SIG_IGN);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  char* start = realpath(argv[1], nullptr);  // the shell runs in the data folder
  if (start == nullptr) Fail("START not found");
  for (const char* colors : {"24bit", "256", "16"}) Measure(start, argv[2], colors, turns);
  std::free(start);
  return 0;
}
