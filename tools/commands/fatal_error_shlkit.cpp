// shlkit's fatal error: the message on standard error and exit code 1; the terminal untouched.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "platform/fatal_error.h"

void FatalError(const char* format, ...) {
  std::fputs("shlkit: ", stderr);
  if (format != nullptr && format[0] != '\0') {
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
  }
  std::fputc('\n', stderr);
  std::exit(1);
}
