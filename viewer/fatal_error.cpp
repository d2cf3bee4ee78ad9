// txtview's fatal error: the cursor back, the message at the cursor over whatever the screen
// shows, exit code 1.
#include "platform/fatal_error.h"

#include <cstdarg>
#include <cstdio>

#include "platform/console.h"
#include "platform/process.h"

void FatalError(const char* format, ...) {
  char message[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);
  ConsoleCursorNormal();
  StdoutPrintf("%s\n", message);
  ProcessExit(1);
}
