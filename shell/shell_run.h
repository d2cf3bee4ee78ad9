// The shell as its program runs it, from the command line to the end of the process. The
// system's code reports a stop (platform/stop.h); what a stop means for `start` is decided here.
#pragma once

class Stop;

// Runs the shell and ends the process: exit code 0 in every case of the shell's own (its
// error screen, a refused stream, no screen or no terminal), 1 when the terminal was lost.
[[noreturn]] void ShellRun(int argc, char** argv);

// Ends the shell's part for `stop`: its error screen (grey on black, cleared, the message at
// the top, the normal cursor), a refused stream's line at the cursor, or one line on standard
// error for a terminal that cannot serve. Returns the exit code.
int ShellStopped(const Stop& stop);
