#include "platform/process.h"

#include <cstdlib>

#include "platform/backend.h"
#include "platform/video.h"

void ProcessExit(int code) {
  ActiveBackend().exit(code, VideoPicture());
  std::abort();  // a backend's exit does not return
}

int ProcessExecv(const char* program, const std::vector<std::string>& args) {
  return ActiveBackend().exec(program, args, VideoPicture());
}

void ProcessDelay(unsigned milliseconds) { ActiveBackend().delay(milliseconds); }
