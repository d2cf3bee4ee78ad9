/*
 * Clears to grey on black, writes a formatted message to standard output, restores the cursor and
 * exits with code 0.
 */
#include "shell/fatal_error.h"

#include <cstdio>
#include <string>

#include "platform/console.h"
#include "platform/process.h"

void ShellFatalErrorV(const char* format, va_list args) {
  ConsoleTextColor(7);
  ConsoleTextBackground(0);
  ConsoleClearScreen();
  if (format != nullptr && format[0] != '\0') {
    va_list copy;
    va_copy(copy, args);
    // This sizing pass uses a copy because vsnprintf consumes the va_list, and args is still
    // needed for the real write.
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length > 0) {
      // One byte more holds the terminator vsnprintf writes; only length bytes go out.
      std::string message(static_cast<size_t>(length) + 1, '\0');
      std::vsnprintf(message.data(), message.size(), format, args);
      StdoutWrite(message.data(), static_cast<unsigned long>(length));
    }
  }
  ConsoleCursorNormal();
  ProcessExit(0);
}
