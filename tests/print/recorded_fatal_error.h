// A FatalError for in-process tests: it keeps the formatted message and ends the "process"
// by throwing ProcessEnded, as the memory backend's exit does.
#pragma once
#include <string>

extern std::string g_recordedFatalMessage;
