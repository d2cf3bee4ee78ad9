/*
 * Starts the platform on the terminal backend, then runs the shell.
 */
#include "platform/start.h"
#include "platform/terminal_backend.h"
#include "shell/shell_run.h"

int main(int argc, char** argv) {
  PlatformStart(TerminalBackend());
  ShellRun(argc, argv);
}
