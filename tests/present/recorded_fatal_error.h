// A FatalError for in-process tests: the formatted message is kept and the "program" ends
// by throwing ProcessEnded{0}, as the shell's own exits with code 0.
#pragma once
#include <string>

extern std::string g_fatalMessage;
