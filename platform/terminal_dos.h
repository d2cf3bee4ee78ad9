// The terminal backend's start of a DOS program: the DOS machine emulator in the program's
// place, or this system's own txtview for a closing-screen viewer that is a DOS program.
#pragma once
#include <string>
#include <vector>

struct DosHandOver {
  std::string program;            // what to execv
  std::vector<std::string> argv;  // and with what
  std::string folder;             // the current directory it needs (the DOS machine's drive C)
  bool ownWindow = false;         // it draws in a window of its own, not in the terminal
  std::string refusal;            // when nothing can be started: one line saying why
};

// For the DOS program at `path` (a name with its folder, as resolved) started with `args`.
DosHandOver PlanDosHandOver(const std::string& path, const std::vector<std::string>& args);
