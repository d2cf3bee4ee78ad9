// The DOS machine's own output (its banner, its settings and sound messages) kept off the
// terminal: its standard output and error go to a log, replaced at each start.
#pragma once
#include <string>

// $XDG_STATE_HOME/textshell/dosbox.log, else $HOME/.local/state/textshell/dosbox.log; a
// relative or empty XDG_STATE_HOME counts as unset. Empty when neither gives a place.
std::string DosMachineLogPath(const char* stateHome, const char* home);

// Standard output and error as they were before `PointOutputAt`.
struct SavedOutput {
  int out = -1;
  int err = -1;
};

// Creates the log's folders, replaces the log and points standard output and error at it.
// False, with nothing changed, when the log cannot be made.
bool PointOutputAt(const std::string& logPath, SavedOutput& saved);

// Puts standard output and error back (the start failed); nothing when nothing was changed.
void PutOutputBack(SavedOutput& saved);
