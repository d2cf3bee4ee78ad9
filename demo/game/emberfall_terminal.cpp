// Emberfall in a terminal; without one there is nothing to watch, so it lists its arguments.
#include <unistd.h>

#include "demo/game/emberfall.h"
#include "platform/start.h"
#include "platform/terminal_backend.h"

int main(int argc, char** argv) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return ReportArguments(argc, argv);
  PlatformStart(TerminalBackend());
  PlayEmberfall(argc, argv);
}
