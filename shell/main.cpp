#include "platform/process.h"
#include "platform/start.h"
#include "platform/terminal_backend.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
  PlatformStart(TerminalBackend(/*exitCodeWithoutScreen=*/0));
  ProcessExit(ShellMain(argc, argv));
}
