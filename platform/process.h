// Process services: exit with a code, replace the program (execv), wait.
#pragma once
#include <string>
#include <vector>

// Ends the program with `code` through the ordinary exit path (terminal restored).
[[noreturn]] void ProcessExit(int code);

// Runs `program` in place of this one with `args` (args[0] is the program's own name as given).
// No PATH search; the name is resolved as the file services resolve names. Returns -1 only
// when the program could not be started.
int ProcessExecv(const char* program, const std::vector<std::string>& args);

void ProcessDelay(unsigned milliseconds);
