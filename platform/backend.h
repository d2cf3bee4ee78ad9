// Which backend the platform services call: chosen once at start-up (start.h).
#pragma once

#include "platform/backend_table.h"

// The table in use; until a program or a test starts the platform, one whose every operation
// says so on standard error and aborts.
const PlatformBackend& ActiveBackend();
void UseBackend(const PlatformBackend& backend);
