// The shell's way of stopping on an error: grey on black, a cleared screen, the message at
// the top, the normal cursor, exit code 0.
#pragma once
#include <cstdarg>

[[noreturn]] void ShellFatalErrorV(const char* format, va_list args);
