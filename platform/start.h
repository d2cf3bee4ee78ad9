// Starting the platform: each program's entry calls PlatformStart once, tests before each case.
#pragma once

#include "platform/backend_table.h"

// Video memory, the console and the far heap as at program start, then the device handed to
// `backend` (TerminalBackend() or HeadlessBackend()).
void PlatformStart(const PlatformBackend& backend);
