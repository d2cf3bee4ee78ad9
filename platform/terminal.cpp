// Placeholder until the terminal backend lands: no terminal, nothing drawn.
#include "platform/terminal.h"

#include <cstdio>
#include <cstdlib>

bool TerminalOpen() { return false; }
bool TerminalIsOpen() { return false; }
void TerminalScreenCleared() {}
void TerminalFlush() {}
int TerminalReadKey() {
  std::fprintf(stderr, "no terminal to read keys from\n");
  std::exit(1);
}
bool TerminalKeyWaiting() { return false; }
void TerminalStdout(const char*, size_t) {}
void TerminalRestore(bool) {}
