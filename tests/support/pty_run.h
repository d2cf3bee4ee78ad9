// A pseudo-terminal for tests: a child process runs with it as its controlling terminal and
// standard input and output, while the test plays the user and reads the screen's bytes.
#pragma once
#include <functional>
#include <string>
#include <sys/types.h>
#include <termios.h>

struct PtyRun {
  int master = -1;
  int slave = -1;  // kept open here so the modes can be read after the child is gone
  pid_t child = -1;
  termios before{};
  std::string output;
};

void SetSize(int fd, int columns, int rows);

// Starts `body` in a child with the pty (80x25) as its controlling terminal, standard input,
// output and error; its result is the child's exit code. The child runs with TERM=xterm and
// without COLORTERM or TEXTSHELL_COLORS unless `body` sets them.
PtyRun StartOnPty(const std::function<int()>& body);

bool PtyAvailable();

// Reads what the child has written, waiting at most `timeoutMs`; false when nothing came.
bool ReadSome(PtyRun& run, int timeoutMs);

// Reads the screen until `text` has appeared `times` times.
bool ReadUntil(PtyRun& run, const std::string& text, int times = 1);

void Type(PtyRun& run, const std::string& keys);

// Waits for the child to end (killing it after `patienceMs`), reading the screen all along;
// the wait status.
int Finish(PtyRun& run, int patienceMs = 5000);

void ExpectModesAsFound(const PtyRun& run);

bool EndsWith(const std::string& text, const std::string& tail);

void ClosePty(PtyRun& run);
