/*
 * Gathers the host-side facts that deciding and starting a DOS program needs, straight from the
 * file system and the environment. ReadProgramFile reports a file's kind, size and first bytes,
 * and FindOnPath and ProgramBesideThisOne find installed programs by testing each candidate with
 * IsExecutableFile. DosHostHere combines a PATH search for the emulator with the display variables
 * into one DosHost.
 */
#include "platform/dos_host.h"

#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kEmulator = "dosbox";

}  // namespace

bool IsExecutableFile(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

ProgramFile ReadProgramFile(const std::string& path) {
  ProgramFile file;
  struct stat info;
  // A missing file or anything but a regular file comes back with regular false, size 0 and an
  // empty head.
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return file;
  file.regular = true;
  file.size = static_cast<uint64_t>(info.st_size);
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // When the file cannot be opened, regular and size are still set, and the head stays empty.
  if (fd < 0) return file;
  char head[4];
  // A file shorter than four bytes gives a shorter head; an empty file or a failed read leaves it
  // empty.
  const ssize_t got = read(fd, head, sizeof head);
  close(fd);
  if (got > 0) file.head.assign(head, static_cast<size_t>(got));
  return file;
}

std::string FindOnPath(const std::string& name, const char* searchPath) {
  if (searchPath == nullptr) return {};
  const std::string folders = searchPath;
  size_t from = 0;
  for (;;) {
    const size_t colon = folders.find(':', from);
    const std::string folder = folders.substr(from, colon == std::string::npos ? std::string::npos : colon - from);
    // An empty entry stands for the current directory, so "/bin::/usr/bin" tries "./name" second.
    const std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + name;
    if (IsExecutableFile(candidate)) return candidate;
    if (colon == std::string::npos) return {};
    from = colon + 1;
  }
}

std::string ProgramBesideThisOne(const std::string& name) {
  char self[PATH_MAX];
  // readlink writes no terminator, so the path is built from the returned length, one byte short
  // of the buffer at most.
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return {};
  const std::string path(self, static_cast<size_t>(length));
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  const std::string candidate = path.substr(0, slash + 1) + name;
  return IsExecutableFile(candidate) ? candidate : std::string();
}

DosHost DosHostHere() {
  DosHost host;
  host.emulator = FindOnPath(kEmulator, std::getenv("PATH"));
  host.display = HostHasDisplay(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"), std::getenv("SDL_VIDEODRIVER"));
  return host;
}
