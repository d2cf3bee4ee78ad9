#include "tools/commands/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
bool g_reported = false;
}

void HoldStandardDescriptors() {
  for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
    if (fcntl(descriptor, F_GETFD) >= 0 || errno != EBADF) continue;
    // open() takes the lowest free descriptor: this one, as those below it are open.
    const int held = open("/dev/null", O_RDONLY);
    if (held >= 0 && held != descriptor) close(held);
  }
}

void ReportStandardOutputError(int error) {
  if (g_reported) return;
  g_reported = true;
  std::fprintf(stderr, "shlkit: standard output: %s\n", std::strerror(error));
}

bool FlushStandardOutput() {
  errno = 0;
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
  // A write that failed before, inside printf, left the error flag and no errno to tell.
  ReportStandardOutputError(errno != 0 ? errno : EIO);
  return false;
}

int CloseStandardOutput(int code) {
  bool written = FlushStandardOutput();
  errno = 0;
  // fclose closes descriptor 1: a file system may tell of a failed write only then.
  if (std::fclose(stdout) != 0 && written) {
    ReportStandardOutputError(errno != 0 ? errno : EIO);
    written = false;
  }
  return written && !g_reported ? code : 1;
}
