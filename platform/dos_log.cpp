/*
 * Sends the DOS machine's standard output and error to a log file, with the terminal's own
 * descriptors saved so they can be restored. DosMachineLogPath picks the log's place from the
 * state and home folders. PointOutputAt makes the folders, truncates the log and redirects both
 * streams. PutOutputBack undoes a redirection from the saved pair.
 */
#include "platform/dos_log.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kLogInStateFolder = "/textshell/dosbox.log";

// Every folder above the log, made as the user's own where missing.
bool MakeFoldersAbove(const std::string& path) {
  // The search starts at 1 so the root is never made. Each prefix ending at a slash is made, and
  // the log's own name never is: "/h/s/textshell/dosbox.log" makes /h, /h/s and /h/s/textshell.
  for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    const std::string folder = path.substr(0, slash);
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

}  // namespace

std::string DosMachineLogPath(const char* stateHome, const char* home) {
  if (stateHome != nullptr && stateHome[0] == '/') return stateHome + std::string(kLogInStateFolder);
  if (home != nullptr && home[0] == '/') return home + std::string("/.local/state") + kLogInStateFolder;
  return {};
}

bool PointOutputAt(const std::string& logPath, SavedOutput& saved) {
  saved = SavedOutput{};
  if (logPath.empty() || !MakeFoldersAbove(logPath)) return false;
  // Not through a link someone left in the log's place.
  const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (log < 0) return false;
  // The saved copies sit at descriptor 3 or above with close-on-exec set, so the program that
  // replaces this one does not inherit them.
  saved.out = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
  saved.err = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  const bool pointed = saved.out >= 0 && saved.err >= 0 && dup2(log, STDOUT_FILENO) >= 0 && dup2(log, STDERR_FILENO) >= 0;
  // Once standard output and error refer to the log, this descriptor is no longer needed.
  close(log);
  if (!pointed) PutOutputBack(saved);
  return pointed;
}

void PutOutputBack(SavedOutput& saved) {
  if (saved.out >= 0) {
    dup2(saved.out, STDOUT_FILENO);
    close(saved.out);
  }
  if (saved.err >= 0) {
    dup2(saved.err, STDERR_FILENO);
    close(saved.err);
  }
  // Cleared so that a second call finds nothing to restore.
  saved = SavedOutput{};
}
