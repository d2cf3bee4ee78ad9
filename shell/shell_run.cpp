#include "shell/shell_run.h"

#include <cerrno>
#include <cstdio>

#include "platform/console.h"
#include "platform/process.h"
#include "platform/stop.h"
#include "shell/startup.h"

namespace {

void ShowErrorScreen(const std::string& message) {
  ConsoleTextColor(7);
  ConsoleTextBackground(0);
  ConsoleClearScreen();
  if (!message.empty()) StdoutWrite(message.data(), static_cast<unsigned long>(message.size()));
  ConsoleCursorNormal();
}

int Stopped(const Stop& stop) {
  switch (stop.kind()) {
    case StopKind::Error:
      ShowErrorScreen(stop.message());
      return 0;
    case StopKind::RefusedStream:
      // The screen and the cursor stay as they are.
      StdoutWrite(stop.message().data(), static_cast<unsigned long>(stop.message().size()));
      return 0;
    case StopKind::NoTerminal:
    case StopKind::NoScreen:
      std::fflush(stdout);
      std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, stop.message().c_str());
      return 0;
    case StopKind::TerminalLost:
      break;
  }
  return 1;
}

}  // namespace

int ShellStopped(const Stop& stop) {
  try {
    return Stopped(stop);
  } catch (const Stop& later) {
    // Showing the stop can meet a terminal that cannot show it: that is said instead.
    return ShellStopped(later);
  }
}

void ShellRun(int argc, char** argv) {
  int code = 0;
  try {
    // The exit is inside: a last picture that the terminal cannot show is a stop as well.
    ProcessExit(ShellMain(argc, argv));
  } catch (const Stop& stop) {
    code = ShellStopped(stop);
  }
  ProcessExit(code);
}
