// A FatalError for in-process tests: it keeps the formatted message and ends the "program" by
// throwing ProcessEnded with exit code 0, as the headless backend's exit does.
#pragma once
#include <string>

extern std::string g_fatalMessage;

// Clears the message left by an earlier case.
void ForgetFatalError();
