// The terminal backend: the user's terminal for the screen and the keys, the print spooler for
// the printer, real exits and execs. The programs start the platform on it.
#pragma once

#include "platform/backend_table.h"

const PlatformBackend& TerminalBackend();
