#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

std::string DosResolveName(const char* name) {
  struct stat info;
  if (name == nullptr) return std::string();
  if (stat(name, &info) == 0) return name;
  const std::string path(name);
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  if (base.empty()) return path;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return path;
  std::vector<std::string> matches;
  while (const dirent* entry = readdir(dir)) {
    if (strcasecmp(entry->d_name, base.c_str()) == 0) matches.emplace_back(entry->d_name);
  }
  closedir(dir);
  if (matches.empty()) return path;
  std::sort(matches.begin(), matches.end());
  return slash == std::string::npos ? matches.front() : folder + matches.front();
}

int DosOpenRead(const char* name) {
  const std::string resolved = DosResolveName(name);
  if (resolved.empty()) return -1;
  // Not blocking and never taking a terminal as ours: a FIFO or a device opens at once, and
  // is then refused, since only a regular file is a data file.
  const int fd = open(resolved.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return -1;
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return -1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

int32_t DosRead(int handle, void* buffer, uint32_t count) {
  auto* out = static_cast<uint8_t*>(buffer);
  uint32_t total = 0;
  while (total < count) {
    const ssize_t got = read(handle, out + total, count - total);
    if (got < 0) {
      if (errno == EINTR) continue;
      return total > 0 ? static_cast<int32_t>(total) : -1;
    }
    if (got == 0) break;
    total += static_cast<uint32_t>(got);
  }
  return static_cast<int32_t>(total);
}

int32_t DosReadFar(int handle, const FarPtr& destination, uint16_t count) {
  const uint32_t room = FarRoom(destination);
  if (count == 0) return 0;
  if (room == 0) return -1;
  return DosRead(handle, FarAddress(destination), count < room ? count : room);
}

int64_t DosSeekCurrent(int handle, int64_t delta) {
  const off_t position = lseek(handle, static_cast<off_t>(delta), SEEK_CUR);
  return position < 0 ? -1 : static_cast<int64_t>(position);
}

int64_t DosFileLength(int handle) {
  struct stat info;
  if (fstat(handle, &info) != 0) return -1;
  return static_cast<int64_t>(info.st_size);
}

void DosClose(int handle) {
  if (handle >= 0) close(handle);
}
