#include "tools/commands/shlkit_io.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "loader/bload.h"
#include "platform/escaped.h"
#include "platform/farheap.h"
#include "platform/stop.h"
#include "shell/prepare_text.h"
#include "tools/commands/standard_output.h"

// The message is escaped whole: it carries names and bytes from outside.
void Complain(const std::string& message) { std::fprintf(stderr, "shlkit: %s\n", Escaped(message).c_str()); }

bool NewOrEmptyFolder(const std::string& folder, const char* command) {
  std::error_code error;
  if (!std::filesystem::exists(folder, error)) return true;
  if (std::filesystem::is_directory(folder, error) && std::filesystem::is_empty(folder, error)) return true;
  Complain(folder + " is not an empty folder; " + command + " writes only into a new or empty one");
  return false;
}

std::string ThisProgramsFolder() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : self.parent_path().string();
}

namespace {

// What a pipe or a device is first given room for; the room doubles as it fills.
constexpr size_t kFirstStreamRead = 64 * 1024;

std::string TooLarge(const std::string& path, size_t bound) {
  return path + ": more than the " + std::to_string(bound) + " bytes that this command reads";
}

}  // namespace

int OpenBoundedFile(const std::string& path, size_t bound, struct stat& facts) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0 || fstat(fd, &facts) != 0 || S_ISDIR(facts.st_mode)) {
    if (fd >= 0) close(fd);
    Complain("cannot read " + path);
    return -1;
  }
  if (S_ISREG(facts.st_mode) && static_cast<uint64_t>(facts.st_size) > bound) {
    close(fd);
    Complain(TooLarge(path, bound));
    return -1;
  }
  return fd;
}

bool ReadRawFile(const std::string& path, std::string& bytes, size_t bound) {
  struct stat facts {};
  const int fd = OpenBoundedFile(path, bound, facts);
  return fd >= 0 && ReadOpenedFile(fd, facts, path, bound, bytes);
}

bool ReadOpenedFile(int fd, const struct stat& facts, const std::string& path, size_t bound, std::string& bytes) {
  // Room for what is there: a regular file's own length, and one byte more to see it grow;
  // anything else as it comes. One byte past the bound tells a pipe or a device that goes on
  // from one that ends there.
  const size_t limit = bound + 1;
  const size_t firstRoom = S_ISREG(facts.st_mode) ? static_cast<size_t>(facts.st_size) + 1 : kFirstStreamRead;
  bytes.assign(std::min(firstRoom, limit), '\0');
  size_t got = 0;
  for (;;) {
    if (got == bytes.size()) {
      if (bytes.size() == limit) break;
      bytes.resize(std::min(bytes.size() * 2, limit));
    }
    const ssize_t read_ = read(fd, bytes.data() + got, bytes.size() - got);
    if (read_ < 0 && errno == EINTR) continue;
    if (read_ < 0) {
      close(fd);
      Complain("cannot read " + path);
      return false;
    }
    if (read_ == 0) break;
    got += static_cast<size_t>(read_);
  }
  close(fd);
  if (got > bound) {
    Complain(TooLarge(path, bound));
    return false;
  }
  bytes.resize(got);
  return true;
}

bool RunNamingStops(const std::string& file, const std::function<void()>& work) {
  try {
    work();
    return true;
  } catch (const Stop& stop) {
    Complain((stop.file().empty() ? file : stop.file()) + ": " + stop.line());
    return false;
  }
}

bool LoadDataFile(const std::string& path, std::string& bytes) {
  // Refused by its length before a byte is read: the shell's loader would stop on it.
  struct stat facts {};
  if (stat(path.c_str(), &facts) == 0 && S_ISREG(facts.st_mode) &&
      static_cast<uint64_t>(facts.st_size) > kLargestDataFile) {
    Complain(path + ": more than the " + std::to_string(kLargestDataFile) + " bytes that this command reads");
    return false;
  }
  FarPtr block;
  uint32_t length = 0;
  if (!RunNamingStops(path, [&] { length = BLoad(path.c_str(), block); })) {
    if (!FarIsNull(block)) FarFree(block);
    return false;
  }
  if (length == 0) {
    Complain("cannot load " + path + " (missing, empty or unreadable)");
    return false;
  }
  bytes.assign(reinterpret_cast<const char*>(FarAddress(block)), length);
  FarFree(block);
  return true;
}

bool LoadShellDocument(const std::string& path, TextDocument& document) {
  std::string bytes;
  if (!LoadDataFile(path, bytes)) return false;
  FarPtr block = FarMalloc(static_cast<uint32_t>(bytes.size()));
  if (FarIsNull(block)) {
    Complain(path + " does not fit in memory");
    return false;
  }
  std::memcpy(FarAddress(block), bytes.data(), bytes.size());
  SetShellWindow(document);
  document.bgColor = 7;
  document.fgColor = 0;
  bool prepared = false;
  if (!RunNamingStops(path, [&] { prepared = PrepareText(document, block, block.size); })) {
    FarFree(block);
    return false;
  }
  if (!prepared) {
    Complain(path + " has no terminator inside its first 64 KB");
    FarFree(block);
    return false;
  }
  return true;
}

namespace {

// Writes every byte to `fd`, as often as the kernel takes only part.
bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    done += static_cast<size_t>(wrote);
  }
  return true;
}

// Paths removed when a signal ends the program while a file is being written. Fixed buffers,
// since the handler may use nothing else.
char g_pendingTemporary[PATH_MAX + 1];
char g_pendingCreated[PATH_MAX + 1];
constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};

void RemovePendingAndDie(int signal) {
  if (g_pendingTemporary[0] != '\0') unlink(g_pendingTemporary);
  if (g_pendingCreated[0] != '\0') unlink(g_pendingCreated);
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal, &fallback, nullptr);
  raise(signal);
}

// While alive, the usual ending signals remove the files named in the pending buffers first.
struct PendingFiles {
  struct sigaction previous[std::size(kCleanupSignals)];
  PendingFiles(const std::string& temporary, const std::string& created) {
    std::snprintf(g_pendingTemporary, sizeof g_pendingTemporary, "%s", temporary.c_str());
    std::snprintf(g_pendingCreated, sizeof g_pendingCreated, "%s", created.c_str());
    struct sigaction handler {};
    handler.sa_handler = RemovePendingAndDie;
    sigemptyset(&handler.sa_mask);
    for (int s : kCleanupSignals) sigaddset(&handler.sa_mask, s);
    for (size_t i = 0; i < std::size(kCleanupSignals); ++i) {
      sigaction(kCleanupSignals[i], nullptr, &previous[i]);
      // A signal that the caller ignores stays ignored.
      if (previous[i].sa_handler != SIG_IGN) sigaction(kCleanupSignals[i], &handler, nullptr);
    }
  }
  ~PendingFiles() {
    for (size_t i = 0; i < std::size(kCleanupSignals); ++i) sigaction(kCleanupSignals[i], &previous[i], nullptr);
    g_pendingTemporary[0] = '\0';
    g_pendingCreated[0] = '\0';
  }
  PendingFiles(const PendingFiles&) = delete;
  PendingFiles& operator=(const PendingFiles&) = delete;
};

// A regular target gets its new bytes through a temporary file beside it, with the old file's
// mode and owner, renamed over it: readers see the old file or the new one, never a part.
bool ReplaceRegularFile(const std::string& target, const struct stat& old, bool created, const std::string& bytes) {
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash == 0 ? 1 : slash);
  // A name of its own, not the target's with a suffix, so that a long target name still fits.
  std::string temporary = folder + "/.shlkit-XXXXXX";
  const int fd = mkstemp(temporary.data());
  if (fd < 0) return false;
  PendingFiles pending(temporary, created ? target : std::string());
  bool done = fchmod(fd, old.st_mode & 07777) == 0;
  // The owner where allowed, else the group where allowed; else the file stays ours.
  if (fchown(fd, old.st_uid, old.st_gid) != 0) {
    const int ignored = fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    (void)ignored;
  }
  done = done && WriteAll(fd, bytes);
  done = close(fd) == 0 && done;
  done = done && rename(temporary.c_str(), target.c_str()) == 0;
  if (!done) {
    const int error = errno;
    unlink(temporary.c_str());
    if (created) unlink(target.c_str());
    errno = error;
  }
  return done;
}

}  // namespace

bool WriteFileWhole(const std::string& path, const std::string& bytes) {
  const int named = NamedDescriptor(path);
  if (named >= 0) {
    if (fcntl(named, F_GETFD) < 0 || !WriteAll(named, bytes)) {
      if (named == STDOUT_FILENO) ReportStandardOutputError(errno);
      else Complain("cannot write " + path + ": " + std::strerror(errno));
      return false;
    }
    return true;
  }
  // Opened as the shell's redirection opens it, following links, so that the kernel's
  // protections of links in shared folders apply; only a missing target is created.
  bool created = false;
  int fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) {
    fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_CREAT | O_EXCL, 0666);
    created = fd >= 0;
    // A link to a missing file: created through the link.
    if (fd < 0 && errno == EEXIST) fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_CREAT, 0666);
    created = created || fd >= 0;
  }
  struct stat old {};
  if (fd < 0 || fstat(fd, &old) != 0) {
    const int error = errno;
    if (fd >= 0) close(fd);
    Complain("cannot write " + path + ": " + std::strerror(error));
    return false;
  }
  bool done = false;
  if (!S_ISREG(old.st_mode)) {
    // A FIFO or a device takes the bytes as they come.
    done = WriteAll(fd, bytes);
    done = close(fd) == 0 && done;
  } else {
    close(fd);
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved != nullptr) {
      done = ReplaceRegularFile(resolved, old, created, bytes);
      std::free(resolved);
    }
  }
  if (!done) {
    Complain("cannot write " + path + ": " + std::strerror(errno));
    return false;
  }
  return true;
}

int NamedDescriptor(const std::string& path) {
  if (path == "-" || path == "/dev/stdout") return STDOUT_FILENO;
  const std::string prefix = "/dev/fd/";
  if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0) return -1;
  const std::string digits = path.substr(prefix.size());
  if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) return -1;
  return std::stoi(digits);
}
