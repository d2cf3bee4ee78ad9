/*
 * FatalError formats its message into 512 bytes, so longer text is cut. It stores the message in
 * g_fatalMessage and throws ProcessEnded with code 0. ForgetFatalError clears the message between
 * cases.
 */
#include "tests/support/recorded_fatal_error.h"

#include <cstdarg>
#include <cstdio>

#include "platform/fatal_error.h"
#include "tests/support/test_platform.h"

std::string g_fatalMessage;

void ForgetFatalError() { g_fatalMessage.clear(); }

void FatalError(const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  g_fatalMessage = text;
  throw ProcessEnded{0, false, false};
}
