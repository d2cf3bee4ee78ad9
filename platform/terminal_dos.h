// How the terminal backend starts a program: the program itself; for a DOS program, the native
// stand-in its caller named, or else the DOS machine emulator in the program's place.
#pragma once
#include <string>
#include <vector>

#include "platform/dos_program.h"

struct ExecPlan {
  std::string program;            // what to execv
  std::vector<std::string> argv;  // and with what
  std::string folder;             // the current directory it needs (the DOS machine's drive C); empty: here
  bool ownWindow = false;         // it draws in a window of its own, not in the terminal
  std::string refusal;            // when nothing can be started: one line saying why
};

// For the program at `path` (a name with its folder, as resolved) started with `args`.
// `dosStandIn` runs instead only when `path` is a DOS program and it is an executable file that
// is not one; `host` is what the DOS machine would run on.
ExecPlan PlanExec(const std::string& path, const std::vector<std::string>& args, const std::string& dosStandIn,
                  const DosHost& host);
