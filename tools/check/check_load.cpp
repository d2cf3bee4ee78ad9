#include "tools/check/check_load.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

#include "loader/bload.h"
#include "platform/farheap.h"
#include "platform/headless.h"
#include "viewer/vlib.h"

namespace {

// The child reports through a pipe; these are the sizes of its records.
constexpr size_t kLengthBytes = 4;

void ExitChildAtOnce() { _exit(1); }

bool WriteAll(int fd, const void* bytes, size_t count) {
  const auto* at = static_cast<const uint8_t*>(bytes);
  while (count > 0) {
    const ssize_t written = write(fd, at, count);
    if (written < 0) return false;
    at += written;
    count -= static_cast<size_t>(written);
  }
  return true;
}

void WriteNumber(int fd, uint32_t value) {
  uint8_t bytes[kLengthBytes];
  for (size_t i = 0; i < kLengthBytes; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
  WriteAll(fd, bytes, sizeof bytes);
}

std::string ReadAll(int fd) {
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got <= 0) break;
    bytes.append(buffer, static_cast<size_t>(got));
  }
  return bytes;
}

bool TakeNumber(const std::string& bytes, size_t& at, uint32_t& value) {
  if (at + kLengthBytes > bytes.size()) return false;
  value = 0;
  for (size_t i = 0; i < kLengthBytes; ++i) value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
  at += kLengthBytes;
  return true;
}

// The message of a program that stopped: shlkit's FatalError prefixes it with "shlkit: ".
std::string StopMessage(std::string text) {
  const std::string prefix = "shlkit: ";
  if (text.compare(0, prefix.size(), prefix) == 0) text.erase(0, prefix.size());
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

struct ChildRun {
  std::string report;       // what the child wrote to its pipe
  std::string stopMessage;  // what it wrote on its way out, when it stopped early
  bool finished = false;    // it ran its work to the end
};

// Runs `work` in a child process that writes its report to the given descriptor. A
// FatalError or a process end of the platform in the child stops only the child.
ChildRun RunInChild(const std::function<void(int)>& work) {
  ChildRun run;
  int reportPipe[2];
  int messagePipe[2];
  if (pipe(reportPipe) != 0) return run;
  if (pipe(messagePipe) != 0) {
    close(reportPipe[0]);
    close(reportPipe[1]);
    return run;
  }
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t child = fork();
  if (child == 0) {
    close(reportPipe[0]);
    close(messagePipe[0]);
    dup2(messagePipe[1], STDERR_FILENO);
    // The program's own exit path would tear down a heap that is only the parent's copy.
    std::atexit(ExitChildAtOnce);
    int code = 0;
    if (!HeadlessRun([&] { work(reportPipe[1]); })) {
      std::fputs(HeadlessStdout().c_str(), stderr);
      code = 1;
    }
    std::fflush(stderr);
    _exit(code);
  }
  close(reportPipe[1]);
  close(messagePipe[1]);
  if (child < 0) {
    close(reportPipe[0]);
    close(messagePipe[0]);
    run.stopMessage = "could not start a process to load it";
    return run;
  }
  run.report = ReadAll(reportPipe[0]);
  const std::string message = ReadAll(messagePipe[0]);
  close(reportPipe[0]);
  close(messagePipe[0]);
  int status = 0;
  waitpid(child, &status, 0);
  run.finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (!run.finished) run.stopMessage = StopMessage(message);
  if (!run.finished && run.stopMessage.empty()) run.stopMessage = "the loader stopped without a message";
  return run;
}

// Reads the child's records: for each file, a loaded flag, a length and the bytes.
size_t TakeShellRecords(const std::string& report, std::vector<ShellLoad>& loads, size_t first) {
  size_t at = 0;
  size_t index = first;
  while (index < loads.size() && at < report.size()) {
    const bool loaded = report[at++] != 0;
    uint32_t length = 0;
    if (!TakeNumber(report, at, length) || at + length > report.size()) break;
    loads[index].loaded = loaded;
    loads[index].bytes = report.substr(at, length);
    at += length;
    ++index;
  }
  return index;
}

}  // namespace

std::vector<ShellLoad> LoadLikeTheShell(const std::vector<std::string>& paths) {
  std::vector<ShellLoad> loads(paths.size());
  size_t next = 0;
  while (next < paths.size()) {
    const ChildRun run = RunInChild([&](int report) {
      for (size_t i = next; i < paths.size(); ++i) {
        FarPtr block;  // never freed, as in the shell: the heap fills as it does there
        const uint32_t length = BLoad(paths[i].c_str(), block);
        const uint8_t loaded = length != 0 ? 1 : 0;
        WriteAll(report, &loaded, 1);
        WriteNumber(report, length);
        if (length != 0) WriteAll(report, FarAddress(block), length);
      }
    });
    const size_t done = TakeShellRecords(run.report, loads, next);
    if (run.finished && done == paths.size()) break;
    if (done < paths.size()) loads[done].stopMessage = run.stopMessage;
    next = done + 1;
  }
  return loads;
}

ViewerLoad LoadLikeTheViewer(const std::string& library, const std::string& name) {
  ViewerLoad load;
  const ChildRun run = RunInChild([&](int report) {
    FarPtr chunk;  // null: the loader waits and allocates, as in the viewer
    const uint16_t result = LoadVLIBFile(library.c_str(), name.c_str(), chunk);
    uint32_t size = chunk.size;
    uint32_t written = 0;
    if (result == 1 && size > 0) {
      // Loaded twice more over blocks filled differently: the bytes the chunk wrote are the
      // same in both, so the first difference is where its data ended.
      FarPtr zeros = FarMalloc(size);
      FarPtr ones = FarMalloc(size);
      if (!FarIsNull(zeros) && !FarIsNull(ones) && FarRoom(zeros) == FarRoom(ones)) {
        std::memset(FarAddress(zeros), 0x00, FarRoom(zeros));
        std::memset(FarAddress(ones), 0xFF, FarRoom(ones));
        LoadVLIBFile(library.c_str(), name.c_str(), zeros);
        LoadVLIBFile(library.c_str(), name.c_str(), ones);
        const uint32_t room = FarRoom(zeros);
        while (written < room && FarAddress(zeros)[written] == FarAddress(ones)[written]) ++written;
      }
    }
    const uint8_t loaded = result == 1 ? 1 : 0;
    WriteAll(report, &loaded, 1);
    WriteNumber(report, size);
    WriteNumber(report, written);
  });
  size_t at = 0;
  if (run.finished && !run.report.empty()) {
    load.loaded = run.report[at++] != 0;
    TakeNumber(run.report, at, load.size);
    TakeNumber(run.report, at, load.written);
  }
  load.stopMessage = run.stopMessage;
  return load;
}
