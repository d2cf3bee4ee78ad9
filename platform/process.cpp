/*
 * Routes the process services to the active backend. Program names are resolved as the file
 * services resolve them, and the failure text of the last exec is kept.
 */
#include "platform/process.h"

#include <cstdlib>

#include "platform/backend.h"
#include "platform/files.h"
#include "platform/video.h"

void ProcessExit(int code) {
  ActiveBackend().exit(code, VideoPicture());
  std::abort();  // a backend's exit does not return
}

namespace {
std::string g_execFailure;
}

int ProcessExecv(const char* program, const std::vector<std::string>& args, const std::string& dosStandIn) {
  // Cleared first so that a failure text never outlives the exec that set it.
  g_execFailure.clear();
  const std::string resolved = DosResolveName(program);
  return ActiveBackend().exec(resolved.c_str(), args, dosStandIn, VideoPicture(), g_execFailure);
}

const char* ProcessExecFailure() { return g_execFailure.c_str(); }

void ProcessDelay(unsigned milliseconds) { ActiveBackend().delay(milliseconds); }
