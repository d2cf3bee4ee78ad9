// The program start stops through the shell's fatal error.
#include <cstdarg>

#include "platform/fatal_error.h"
#include "shell/fatal_error.h"

void FatalError(const char* format, ...) {
  va_list args;
  va_start(args, format);
  ShellFatalErrorV(format, args);
}
