// The program's single way of stopping on an error. Each program defines its own; the shared
// code calls whichever it is linked with.
#pragma once

[[noreturn]] void FatalError(const char* format, ...) __attribute__((format(printf, 1, 2)));
