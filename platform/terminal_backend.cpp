#include "platform/terminal_backend.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <time.h>
#include <unistd.h>

#include "platform/dos_host.h"
#include "platform/dos_log.h"
#include "platform/escaped.h"
#include "platform/spooler.h"
#include "platform/stop.h"
#include "platform/terminal.h"
#include "platform/terminal_dos.h"
#include "platform/terminal_profile.h"

namespace {

bool g_withoutScreen = false;  // TERM says the terminal cannot show the screen
bool g_screenRefused = false;  // that has been reported: the program is on its way out

void Begin(const ScreenPicture& now) {
  g_withoutScreen = !TerminalCanShowScreen(std::getenv("TERM"));
  g_screenRefused = false;
  if (!g_withoutScreen) TerminalOpen(now);
}

// Blanks on black: as good as nothing shown.
bool ShowsSomething(const ScreenPicture& now) {
  for (int at = 0; at < kVideoBytes; at += 2) {
    const uint8_t ch = now.cells[at];
    if ((ch != 0 && ch != ' ' && ch != 0xFF) || (now.cells[at + 1] & 0x70) != 0) return true;
  }
  return false;
}

[[noreturn]] void RefuseScreen() {
  g_screenRefused = true;
  const char* term = std::getenv("TERM");
  const std::string which = term != nullptr && *term != '\0' ? "TERM=" + std::string(term) : "TERM unset";
  throw Stop(StopKind::NoScreen,
             "this terminal (" + which + ") cannot show the screen; run it in a terminal emulator");
}

// Before anything reaches a terminal that cannot show it.
void CheckScreen(const ScreenPicture& now, bool draws) {
  if (g_withoutScreen && !g_screenRefused && (!draws || ShowsSomething(now))) RefuseScreen();
}

// The program's exit gives back whatever is left of it.
void CheckTerminal() {
  if (TerminalWasLost()) throw Stop(StopKind::TerminalLost, "the terminal was lost");
}

void Show(const ScreenPicture& now) {
  CheckScreen(now, true);
  TerminalShow(now);
}

// Ends the program: the print job still open cancelled, the terminal given back. A picture
// left for a terminal that cannot show it is reported first, once.
[[noreturn]] void Exit(int code, const ScreenPicture& now) {
  CheckScreen(now, true);
  std::fflush(stdout);
  SpoolerAbandon();
  TerminalRestore(now, false);
  std::exit(code);
}

int ReadKey(const ScreenPicture& now) {
  CheckScreen(now, false);
  const int key = TerminalReadKey(now);
  CheckTerminal();
  return key;
}

bool KeyWaiting(const ScreenPicture& now) {
  CheckScreen(now, false);
  const bool waiting = TerminalKeyWaiting(now);
  CheckTerminal();
  return waiting;
}

bool AwaitKey(const ScreenPicture& now, unsigned milliseconds) {
  CheckScreen(now, false);
  const bool waiting = TerminalAwaitKey(now, milliseconds);
  CheckTerminal();
  return waiting;
}

// Runs in the folder that a DOS program's machine mounts; goes back where it was when the
// start fails. True when the current directory is `folder`.
bool EnterFolder(const std::string& folder, int& previous) {
  previous = -1;
  if (folder.empty() || folder == ".") return true;
  previous = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  return previous >= 0 && chdir(folder.c_str()) == 0;
}

void LeaveFolder(int previous) {
  if (previous < 0) return;
  if (fchdir(previous) != 0) std::perror("fchdir");
  close(previous);
}

// The DOS machine's banner and messages would scroll over the screen it leaves behind: they go
// to its log, and one line on the terminal says where.
void KeepDosMachineOffTheTerminal(const std::string& path, SavedOutput& saved) {
  const std::string log = DosMachineLogPath(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
  if (log.empty()) return;
  const size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::string line =
      "\r" + Escaped(name) + " runs in the DOS machine's window; its messages go to " + Escaped(log) + "\n";
  if (!PointOutputAt(log, saved)) return;  // no log to be had: the messages stay on the terminal
  [[maybe_unused]] const ssize_t written = write(saved.out, line.data(), line.size());
}

int Exec(const char* program, const std::vector<std::string>& args, const std::string& dosStandIn,
         const ScreenPicture& now, std::string& failure) {
  // No PATH search: a plain name is taken from the current directory.
  std::string path = program;
  if (path.find('/') == std::string::npos) path = "./" + path;
  // A DOS program is decided on before the terminal is given back: a refusal leaves it as it is.
  const ExecPlan plan = PlanExec(path, args, dosStandIn, DosHostHere());
  if (!plan.refusal.empty()) {
    failure = plan.refusal;
    return -1;
  }
  std::vector<char*> argv;
  for (const std::string& arg : plan.argv) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  int previous = -1;
  const bool inFolder = EnterFolder(plan.folder, previous);
  std::fflush(stdout);
  SpoolerAbandon();
  // The cursor is left as the program set it only for a program of this system, handed over
  // with a stand-in of its own, which takes the screen as it is. A program in a window of its
  // own leaves the terminal to the user, and any other program may never show the cursor
  // itself: a hidden one would outlive it and reach the user's shell.
  const bool takesScreenAsLeft = !dosStandIn.empty() && !plan.ownWindow;
  TerminalRestore(now, takesScreenAsLeft);
  SavedOutput terminalOutput;
  if (plan.ownWindow) KeepDosMachineOffTheTerminal(path, terminalOutput);
  if (inFolder) execv(plan.program.c_str(), argv.data());
  // Still here: the program could not be started; take the terminal back.
  PutOutputBack(terminalOutput);
  LeaveFolder(previous);
  if (!g_withoutScreen) TerminalOpen(now);
  return -1;
}

void Delay(unsigned milliseconds) {
  timespec wait{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
  while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
  }
}

constexpr PlatformBackend kTerminal = {
    .begin = Begin,
    .show = Show,
    .readKey = ReadKey,
    .keyWaiting = KeyWaiting,
    .awaitKey = AwaitKey,
    .standardOutput = TerminalStandardOutput,
    .printerStatus = SpoolerStatus,
    .printerWrite = SpoolerWrite,
    .printerFormFeed = SpoolerFormFeed,
    .printerEndDocument = SpoolerEndDocument,
    .exit = Exit,
    .exec = Exec,
    .delay = Delay,
    .size = TerminalSize,
};

}  // namespace

const PlatformBackend& TerminalBackend() { return kTerminal; }
