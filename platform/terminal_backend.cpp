#include "platform/terminal_backend.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <time.h>
#include <unistd.h>

#include "platform/files.h"
#include "platform/spooler.h"
#include "platform/terminal.h"

namespace {

void Begin(const ScreenPicture& now) { TerminalOpen(now); }

// Ends the program: the print job still open cancelled, the terminal given back.
[[noreturn]] void Exit(int code, const ScreenPicture& now) {
  std::fflush(stdout);
  SpoolerAbandon();
  TerminalRestore(now, false);
  std::exit(code);
}

int ReadKey(const ScreenPicture& now) {
  const int key = TerminalReadKey(now);
  if (TerminalWasLost()) Exit(1, now);
  return key;
}

bool KeyWaiting(const ScreenPicture& now) {
  const bool waiting = TerminalKeyWaiting(now);
  if (TerminalWasLost()) Exit(1, now);
  return waiting;
}

int Exec(const char* program, const std::vector<std::string>& args, const ScreenPicture& now) {
  // No PATH search: a plain name is taken from the current directory.
  std::string path = DosResolveName(program);
  if (path.find('/') == std::string::npos) path = "./" + path;
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  std::fflush(stdout);
  SpoolerAbandon();
  TerminalRestore(now, true);
  execv(path.c_str(), argv.data());
  // Still here: the program could not be started; take the terminal back.
  TerminalOpen(now);
  return -1;
}

void Delay(unsigned milliseconds) {
  timespec wait{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
  while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
  }
}

constexpr PlatformBackend kTerminal = {
    .begin = Begin,
    .show = TerminalShow,
    .readKey = ReadKey,
    .keyWaiting = KeyWaiting,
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
