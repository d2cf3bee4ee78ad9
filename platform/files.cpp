#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

// The decoders ask for one byte at a time, as the DOS programs did; like DOS itself, the file
// layer serves such reads from a buffer filled by large reads, so a chunk costs a handful of
// system calls. Only handles opened here are buffered.
constexpr size_t kReadBufferBytes = 16 * 1024;

struct ReadBuffer {
  std::unique_ptr<uint8_t[]> bytes;  // allocated by the first read that needs it
  size_t next = 0;                   // the next byte to hand out
  size_t end = 0;                    // one past the last byte held
};

std::unordered_map<int, ReadBuffer>& ReadBuffers() {
  static std::unordered_map<int, ReadBuffer> buffers;
  return buffers;
}

// The handle read last, remembered: a decoder reads one handle a byte at a time.
int g_lastHandle = -1;
ReadBuffer* g_lastBuffer = nullptr;

ReadBuffer* BufferOf(int handle) {
  if (handle == g_lastHandle) return g_lastBuffer;
  auto& buffers = ReadBuffers();
  const auto found = buffers.find(handle);
  g_lastHandle = handle;
  g_lastBuffer = found == buffers.end() ? nullptr : &found->second;
  return g_lastBuffer;
}

void ForgetBuffer(int handle) {
  ReadBuffers().erase(handle);
  if (handle == g_lastHandle) {
    g_lastHandle = -1;
    g_lastBuffer = nullptr;
  }
}

// One read(2), retried when a signal interrupts it.
ssize_t ReadOnce(int handle, uint8_t* into, size_t count) {
  for (;;) {
    const ssize_t got = read(handle, into, count);
    if (got >= 0 || errno != EINTR) return got;
  }
}

}  // namespace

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
  ForgetBuffer(fd);
  ReadBuffers().emplace(fd, ReadBuffer{});
  return fd;
}

int32_t DosRead(int handle, void* buffer, uint32_t count) {
  auto* out = static_cast<uint8_t*>(buffer);
  ReadBuffer* held = BufferOf(handle);
  if (count == 1 && held != nullptr && held->next < held->end) {
    *out = held->bytes[held->next++];
    return 1;
  }
  uint32_t total = 0;
  while (total < count) {
    const uint32_t wanted = count - total;
    if (held != nullptr && held->next < held->end) {
      const size_t take = std::min<size_t>(held->end - held->next, wanted);
      std::memcpy(out + total, held->bytes.get() + held->next, take);
      held->next += take;
      total += static_cast<uint32_t>(take);
      continue;
    }
    // A read as large as the buffer goes straight to the caller.
    if (held == nullptr || wanted >= kReadBufferBytes) {
      const ssize_t got = ReadOnce(handle, out + total, wanted);
      if (got < 0) return total > 0 ? static_cast<int32_t>(total) : -1;
      if (got == 0) break;
      total += static_cast<uint32_t>(got);
      continue;
    }
    // Left uninitialised: a read fills it before any byte is handed out.
    if (!held->bytes) held->bytes.reset(new uint8_t[kReadBufferBytes]);
    const ssize_t got = ReadOnce(handle, held->bytes.get(), kReadBufferBytes);
    if (got < 0) return total > 0 ? static_cast<int32_t>(total) : -1;
    if (got == 0) break;
    held->next = 0;
    held->end = static_cast<size_t>(got);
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
  // The kernel's position runs ahead of the caller's by the bytes still held.
  ReadBuffer* held = BufferOf(handle);
  const int64_t ahead = held == nullptr ? 0 : static_cast<int64_t>(held->end - held->next);
  const off_t position = lseek(handle, static_cast<off_t>(delta - ahead), SEEK_CUR);
  if (position < 0) return -1;
  if (held != nullptr) held->next = held->end = 0;
  return static_cast<int64_t>(position);
}

int64_t DosFileLength(int handle) {
  struct stat info;
  if (fstat(handle, &info) != 0) return -1;
  return static_cast<int64_t>(info.st_size);
}

void DosClose(int handle) {
  if (handle < 0) return;
  ForgetBuffer(handle);
  close(handle);
}
