// Process services: exit with a code, replace the program (execv) and say why it failed, wait.
#pragma once
#include <string>
#include <vector>

// Ends the program with `code` through the ordinary exit path (terminal restored).
[[noreturn]] void ProcessExit(int code);

// Runs `program` in place of this one with `args` (args[0] is the program's own name as given).
// No PATH search; the name is resolved as the file services resolve names. A DOS program runs
// on the DOS machine, unless the caller has a native program of its own for it: `dosStandIn`
// (a path; empty for none) then runs instead, with the same `args`, in the current directory.
// Naming one also marks a hand-over within this system: on a terminal, the next program takes
// the screen as it was left; any other program finds the cursor shown, which it may never show
// itself. Returns -1 only when nothing could be started.
int ProcessExecv(const char* program, const std::vector<std::string>& args, const std::string& dosStandIn = {});

// Why the last ProcessExecv could not start its program, when the platform knows more than
// that it failed (a DOS program it refused to run, say): one line without its line end.
// Empty when there is nothing to add.
const char* ProcessExecFailure();

void ProcessDelay(unsigned milliseconds);
