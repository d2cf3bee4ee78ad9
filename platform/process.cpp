#include "platform/process.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <time.h>
#include <unistd.h>

#include "platform/backend_state.h"
#include "platform/files.h"
#include "platform/spooler.h"
#include "platform/terminal.h"

void ProcessExit(int code) {
  if (g_backend == Backend::Memory) throw ProcessEnded{code, false, false};
  std::fflush(stdout);
  SpoolerAbandon();
  TerminalRestore(false);
  std::exit(code);
}

int ProcessExecv(const char* program, const std::vector<std::string>& args) {
  if (g_backend == Backend::Memory) {
    g_memory.execs.push_back(ExecRecord{program, args});
    if (g_memory.execFails) return -1;
    throw ProcessEnded{0, true, false};
  }
  // No PATH search: a plain name is taken from the current directory.
  std::string path = DosResolveName(program);
  if (path.find('/') == std::string::npos) path = "./" + path;
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  std::fflush(stdout);
  SpoolerAbandon();
  TerminalRestore(true);
  execv(path.c_str(), argv.data());
  // Still here: the program could not be started; take the terminal back.
  TerminalOpen();
  return -1;
}

void ProcessDelay(unsigned milliseconds) {
  if (g_backend == Backend::Memory) {
    g_memory.delays.push_back(milliseconds);
    return;
  }
  timespec wait{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
  while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
  }
}
