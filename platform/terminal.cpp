// The real terminal: raw mode on the controlling tty, video memory painted as changed cells,
// key bytes decoded, and every way out giving the terminal back as it was found.
#include "platform/terminal.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>
#include <vector>

#include "platform/stop.h"
#include "platform/terminal_keys.h"
#include "platform/terminal_profile.h"
#include "platform/terminal_render.h"

namespace {

// How long a lone ESC waits for the rest of a sequence before it counts as the Esc key.
constexpr int kEscapeWaitMs = 40;
// An escape sequence longer than this is no key: it is dropped.
constexpr size_t kLongestPendingInput = 64;
// One byte a read: bytes still in the terminal when the program ends or execs belong to
// whatever runs next (the game, the prompt), as type-ahead in the PC's keyboard buffer does.
constexpr size_t kReadChunk = 1;

// Every signal whose default action ends the program, and the faults: the terminal is given
// back first. The real-time signals, which also end it, are added where these are used.
constexpr int kEndingSignals[] = {
    SIGINT,  SIGTERM, SIGHUP,  SIGQUIT,   SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM,
    SIGPROF, SIGXCPU, SIGXFSZ, SIGSYS,    SIGTRAP, SIGIO,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
constexpr int kFaultSignals[] = {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};

// The ending signals with the real-time ones, in one set.
sigset_t EndingSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kEndingSignals) sigaddset(&set, signal);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) sigaddset(&set, signal);
  return set;
}

struct TerminalState {
  int fd = -1;
  termios found{};
  int foundFlags = 0;
  termios raw{};
  TerminalShape shape;
  ScreenPicture shown;
  bool shownKnown = false;  // false: the next flush clears and paints everything
  uint32_t clears = 0;      // the picture's count of whole-screen clears last seen
  // Until the program shows anything, clears, draws or moves the cursor, the terminal keeps
  // what the program before it left there, as video memory does on the PC: a program that only
  // prints (the viewer's usage text) prints below it.
  bool keepsWhatWasThere = false;
  ScreenPicture atOpen;
  std::string pendingInput;  // the start of an escape sequence still arriving
  timespec lastInput{};
  std::deque<uint8_t> keys;
  std::string output;
  bool handlersInstalled = false;
  bool lost = false;  // the terminal hung up or failed
};
TerminalState g_terminal;

// Shared with the signal handlers.
volatile sig_atomic_t g_rawActive = 0;  // the tty is in raw mode now
volatile sig_atomic_t g_holdingTerminal = 0;  // between open and restore
volatile sig_atomic_t g_resized = 0;
volatile sig_atomic_t g_resumed = 0;
struct sigaction g_previousAction[NSIG];

// Async-signal-safe: the plain attribute, a visible cursor, the modes and flags as found.
void GiveBackFromSignal() {
  if (!g_rawActive) return;
  g_rawActive = 0;
  // On Ctrl-Z the shell may take the terminal back as soon as another process of the job (a
  // launcher script) has stopped; SIGTTOU held off lets the give-back finish instead of
  // stopping half-way, which left the program stopped again after `fg`.
  sigset_t backgroundOutput;
  sigemptyset(&backgroundOutput);
  sigaddset(&backgroundOutput, SIGTTOU);
  sigset_t before;
  sigprocmask(SIG_BLOCK, &backgroundOutput, &before);
  static const char kPlain[] = "\x1b[0m\x1b[?25h";
  [[maybe_unused]] const ssize_t written = write(g_terminal.fd, kPlain, sizeof kPlain - 1);
  tcsetattr(g_terminal.fd, TCSANOW, &g_terminal.found);
  fcntl(g_terminal.fd, F_SETFL, g_terminal.foundFlags);
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

// Ending signals and faults: give the terminal back, then let the signal take its course
// (the action that was there before us runs once this handler returns).
void OnEndingSignal(int signal) {
  const int savedErrno = errno;
  GiveBackFromSignal();
  sigaction(signal, &g_previousAction[signal], nullptr);
  raise(signal);
  errno = savedErrno;
}

void InstallHandler(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no restart: a key wait wakes up to repaint
  sigaction(signal, &action, nullptr);
}

// Ctrl-Z: give the terminal back, stop, and on resume take it again (the SIGCONT handler).
void OnSuspend(int) {
  const int savedErrno = errno;
  GiveBackFromSignal();
  signal(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);
  sigset_t suspend;
  sigemptyset(&suspend);
  sigaddset(&suspend, SIGTSTP);
  sigset_t before;
  sigprocmask(SIG_UNBLOCK, &suspend, &before);  // stops here until continued
  sigprocmask(SIG_SETMASK, &before, nullptr);
  InstallHandler(SIGTSTP, OnSuspend);
  errno = savedErrno;
}

void OnContinue(int) {
  const int savedErrno = errno;
  if (g_holdingTerminal) {
    tcsetattr(g_terminal.fd, TCSANOW, &g_terminal.raw);
    g_rawActive = 1;
    g_resumed = 1;
  }
  errno = savedErrno;
}

void OnResize(int) { g_resized = 1; }

void InstallHandlers() {
  const sigset_t ending = EndingSignalSet();
  for (int signal = 1; signal < NSIG; ++signal) {
    if (sigismember(&ending, signal) != 1) continue;
    sigaction(signal, nullptr, &g_previousAction[signal]);
    if (g_previousAction[signal].sa_handler == SIG_IGN) continue;  // ignored as started (nohup): keep so
    InstallHandler(signal, OnEndingSignal);
  }
  for (int signal : kFaultSignals) {
    sigaction(signal, nullptr, &g_previousAction[signal]);
    InstallHandler(signal, OnEndingSignal);
  }
  struct sigaction suspend {};
  sigaction(SIGTSTP, nullptr, &suspend);
  if (suspend.sa_handler != SIG_IGN) InstallHandler(SIGTSTP, OnSuspend);
  InstallHandler(SIGCONT, OnContinue);
  InstallHandler(SIGWINCH, OnResize);
}

// Ending and suspending signals wait while the terminal is mid-sequence or mid-restore.
sigset_t BlockSignals() {
  sigset_t block = EndingSignalSet();
  sigaddset(&block, SIGTSTP);
  sigaddset(&block, SIGCONT);
  sigset_t before;
  sigprocmask(SIG_BLOCK, &block, &before);
  return before;
}
void UnblockSignals(const sigset_t& before) { sigprocmask(SIG_SETMASK, &before, nullptr); }

void WriteAll(const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = write(g_terminal.fd, bytes.data() + done, bytes.size() - done);
    if (written < 0) {
      if (errno == EINTR) continue;
      return;  // the terminal is gone; the hang-up ends the program
    }
    done += static_cast<size_t>(written);
  }
}

void ReadShape() {
  winsize size{};
  const bool known = ioctl(g_terminal.fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0;
  g_terminal.shape.columns = known ? size.ws_col : kScreenColumns;
  g_terminal.shape.rows = known ? size.ws_row : kScreenRows;
}

// No echo, no line editing, bytes as typed; Ctrl-C, Ctrl-Z and Ctrl-\ still raise their signals.
termios RawModes(const termios& found) {
  termios raw = found;
  raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON);
  raw.c_cflag |= CS8;
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

// A way out other than the program's own exit: the terminal gets back what it last showed.
void RestoreAtExit() { TerminalRestore(g_terminal.shownKnown ? g_terminal.shown : g_terminal.atOpen, false); }

long MillisecondsSince(const timespec& then) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (now.tv_sec - then.tv_sec) * 1000L + (now.tv_nsec - then.tv_nsec) / 1000000L;
}

void DecodePending(bool idle) {
  std::vector<uint8_t> decoded;
  const size_t used = DecodeKeyBytes(g_terminal.pendingInput, idle, decoded);
  g_terminal.pendingInput.erase(0, used);
  g_terminal.keys.insert(g_terminal.keys.end(), decoded.begin(), decoded.end());
}

// A picture cleared since the last one seen is painted whole, and ends what was there before.
void NoteClears(const ScreenPicture& now) {
  if (now.clears == g_terminal.clears) return;
  g_terminal.clears = now.clears;
  g_terminal.shownKnown = false;
  g_terminal.keepsWhatWasThere = false;
}

// While this holds, standard output goes to the terminal as it is and the exit paints nothing.
bool KeepsWhatWasThere(const ScreenPicture& now) {
  NoteClears(now);
  if (g_terminal.keepsWhatWasThere &&
      (std::memcmp(now.cells, g_terminal.atOpen.cells, kVideoBytes) != 0 ||
       now.cursorColumn != g_terminal.atOpen.cursorColumn || now.cursorRow != g_terminal.atOpen.cursorRow))
    g_terminal.keepsWhatWasThere = false;
  return g_terminal.keepsWhatWasThere;
}

// The terminal is gone: nothing more is drawn, and the caller ends the program.
void Lose() {
  g_holdingTerminal = 0;
  g_terminal.lost = true;
}

// Takes in what the terminal has sent. `wait`: block until there is something (or until an
// unfinished escape sequence has waited long enough), but no longer than `limitMs` when that
// is not negative; a signal cuts the wait short.
void TakeInput(bool wait, long limitMs = -1) {
  long timeout = 0;
  if (wait) {
    timeout = g_terminal.pendingInput.empty() ? -1
                                              : std::max(0L, kEscapeWaitMs - MillisecondsSince(g_terminal.lastInput));
    if (limitMs >= 0 && (timeout < 0 || timeout > limitMs)) timeout = limitMs;
  }
  pollfd ready{g_terminal.fd, POLLIN, 0};
  // A resize or resume that lands between the caller's flush and the wait must still cut the
  // wait short: those signals stay blocked until ppoll lets them in atomically.
  sigset_t repaintSignals;
  sigemptyset(&repaintSignals);
  sigaddset(&repaintSignals, SIGWINCH);
  sigaddset(&repaintSignals, SIGCONT);
  sigset_t before;
  sigprocmask(SIG_BLOCK, &repaintSignals, &before);
  int count = -1;
  if (!g_resized && !g_resumed) {
    const timespec wait{timeout / 1000, (timeout % 1000) * 1000000L};
    count = ppoll(&ready, 1, timeout < 0 ? nullptr : &wait, &before);
  }
  sigprocmask(SIG_SETMASK, &before, nullptr);
  if (count < 0) return;  // a signal: the caller repaints if needed and comes back
  if (count > 0) {
    char bytes[kReadChunk];
    const ssize_t got = read(g_terminal.fd, bytes, sizeof bytes);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (got <= 0) {
      Lose();
      return;
    }
    g_terminal.pendingInput.append(bytes, static_cast<size_t>(got));
    clock_gettime(CLOCK_MONOTONIC, &g_terminal.lastInput);
    DecodePending(g_terminal.pendingInput.size() > kLongestPendingInput);
    return;
  }
  if (!g_terminal.pendingInput.empty() && MillisecondsSince(g_terminal.lastInput) >= kEscapeWaitMs)
    DecodePending(true);
}

}  // namespace

bool TerminalOpen(const ScreenPicture& now) {
  if (g_terminal.fd >= 0) return true;
  const int fd = open("/dev/tty", O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  termios found{};
  const int flags = fcntl(fd, F_GETFL);
  if (tcgetattr(fd, &found) != 0 || flags < 0) {
    close(fd);
    return false;
  }
  const sigset_t before = BlockSignals();
  g_terminal.fd = fd;
  g_terminal.found = found;
  g_terminal.foundFlags = flags;
  g_terminal.raw = RawModes(found);
  g_terminal.shownKnown = false;
  g_terminal.keepsWhatWasThere = true;
  g_terminal.atOpen = now;
  g_terminal.clears = now.clears;
  g_terminal.lost = false;
  g_resized = 0;
  g_resumed = 0;
  ReadShape();
  const TerminalProfile profile = ReadTerminalProfile();
  g_terminal.shape.colors = profile.colors;
  g_terminal.shape.charset = profile.charset;
  if (!g_terminal.handlersInstalled) {
    InstallHandlers();
    std::atexit(RestoreAtExit);
    g_terminal.handlersInstalled = true;
  }
  tcsetattr(fd, TCSADRAIN, &g_terminal.raw);
  g_holdingTerminal = 1;
  g_rawActive = 1;
  UnblockSignals(before);
  return true;
}

bool TerminalIsOpen() { return g_terminal.fd >= 0; }

void TerminalShow(const ScreenPicture& now) {
  NoteClears(now);
  if (g_terminal.fd < 0) return;
  g_terminal.keepsWhatWasThere = false;
  // A resize while the program was stopped signalled the shell in the foreground, not us: a
  // resume measures the terminal again too.
  if (g_resized || g_resumed) {
    g_resized = 0;
    g_resumed = 0;
    ReadShape();
    g_terminal.shownKnown = false;
  }
  g_terminal.output.clear();
  RenderPicture(g_terminal.shownKnown ? &g_terminal.shown : nullptr, now, g_terminal.shape, g_terminal.output);
  const sigset_t before = BlockSignals();
  WriteAll(g_terminal.output);
  UnblockSignals(before);
  g_terminal.shown = now;
  g_terminal.shownKnown = true;
}

int TerminalReadKey(const ScreenPicture& now) {
  if (g_terminal.fd < 0) throw Stop(StopKind::NoTerminal, "no terminal to read keys from");
  while (g_terminal.keys.empty()) {
    TerminalShow(now);
    TakeInput(true);
    if (g_terminal.lost) return -1;
  }
  const int key = g_terminal.keys.front();
  g_terminal.keys.pop_front();
  return key;
}

bool TerminalKeyWaiting(const ScreenPicture& now) {
  if (g_terminal.fd < 0) return false;
  TerminalShow(now);
  if (g_terminal.keys.empty()) TakeInput(false);
  return !g_terminal.keys.empty();
}

bool TerminalAwaitKey(const ScreenPicture& now, unsigned milliseconds) {
  if (g_terminal.fd < 0) return false;
  TerminalShow(now);
  if (g_terminal.keys.empty()) TakeInput(true, static_cast<long>(milliseconds));
  return !g_terminal.keys.empty();
}

bool TerminalWasLost() { return g_terminal.lost; }

bool TerminalStandardOutput(const char* bytes, size_t count, const ScreenPicture& now) {
  if (g_terminal.fd < 0 || !isatty(STDOUT_FILENO)) {
    std::fflush(stdout);
    while (count > 0) {
      const ssize_t written = write(STDOUT_FILENO, bytes, count);
      if (written <= 0) break;
      bytes += written;
      count -= static_cast<size_t>(written);
    }
    return true;
  }
  if (!KeepsWhatWasThere(now)) return false;
  WriteAll(std::string(bytes, count));
  return true;
}

void TerminalRestore(const ScreenPicture& now, bool forExec) {
  if (g_terminal.fd < 0) return;
  if (g_holdingTerminal && !KeepsWhatWasThere(now)) TerminalShow(now);
  const sigset_t before = BlockSignals();
  if (g_holdingTerminal) WriteAll(forExec ? "\x1b[0m" : "\x1b[0m\x1b[?25h");
  g_holdingTerminal = 0;
  g_rawActive = 0;
  // TCSADRAIN, not TCSAFLUSH: keys typed meanwhile stay for whatever runs next.
  tcsetattr(g_terminal.fd, TCSADRAIN, &g_terminal.found);
  fcntl(g_terminal.fd, F_SETFL, g_terminal.foundFlags);
  close(g_terminal.fd);
  g_terminal.fd = -1;
  UnblockSignals(before);
}

DisplaySize TerminalSize() { return DisplaySize{g_terminal.shape.columns, g_terminal.shape.rows}; }
