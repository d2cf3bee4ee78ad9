/*
 * Helpers for the malformed-input tests: a temporary case folder, files written into and read from
 * it, little-endian byte strings, and ways to run code that may stop, end the program or hang.
 * CaseFolder owns a directory made by mkdtemp, and WriteCaseFile, ReadCaseFile, RunShlkit and
 * OddFile all build their paths from its path. RunToEnd turns a call's return, a ProcessEnded or a
 * Stop into an Ending value. RunShlkit and RunInChild both fork, wait through EINTR, and report
 * death by a signal as 128 plus the signal number.
 */
#include "tests/malformed/malformed_support.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/farheap.h"
#include "tests/support/test_platform.h"


CaseFolder::CaseFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "malformed-XXXXXX").string();
  // mkdtemp rewrites the XXXXXX in place, so pattern then holds the created name; on failure path
  // stays empty, which the tests check before using it.
  if (mkdtemp(pattern.data()) != nullptr) path = pattern;
}

CaseFolder::~CaseFolder() {
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  if (!path.empty()) std::filesystem::remove_all(path, ignored);
}

namespace {

// Where MALFORMED_CASE_COPIES names a folder, every case file is also kept there, named for
// its test and its place in the run, so that scripts/compare_programs.py can give the same
// files to start and txtview.
void KeepCaseCopy(const std::string& name, const std::string& bytes) {
  const char* folder = std::getenv("MALFORMED_CASE_COPIES");
  if (folder == nullptr || *folder == '\0') return;
  // The counter is shared by every test in the process, so each copy gets a new number and copies
  // never overwrite each other; the third case file of a run is numbered 0003.
  static int count = 0;
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  char number[16];
  std::snprintf(number, sizeof number, "%04d", ++count);
  const std::string copy = std::string(folder) + "/" + (test != nullptr ? test->test_suite_name() : "none") + "." +
                           (test != nullptr ? test->name() : "none") + "-" + number + "-" + name;
  std::ofstream(copy, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

std::string WriteCaseFile(const CaseFolder& folder, const std::string& name, const std::string& bytes) {
  const std::string file = folder.path + "/" + name;
  std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  KeepCaseCopy(name, bytes);
  return file;
}

Ending RunToEnd(const std::function<void()>& call) {
  Ending ending;
  try {
    call();
    // Reached only when call returns normally, so returned stays false after either catch.
    ending.returned = true;
  } catch (const ProcessEnded& ended) {
    ending.keysRanOut = ended.keysRanOut;
    ending.exitCode = ended.code;
  } catch (const Stop& stop) {
    (stop.kind() == StopKind::RefusedStream ? ending.refusedMessage : ending.fatalMessage) = stop.message();
  }
  return ending;
}

std::string Little16(uint16_t value) {
  // Low byte first: 0x0102 becomes the bytes 02 01.
  return std::string{static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

// 0x11223344 becomes 44 33 22 11.
std::string Little32(uint32_t value) { return Little16(value & 0xFFFF) + Little16(static_cast<uint16_t>(value >> 16)); }

ChildRun RunShlkit(const CaseFolder& folder, const std::vector<std::string>& args, const ChildLimits& limits,
                   const std::string& stdoutFile) {
  const std::string outName = stdoutFile.empty() ? ".run-stdout" : stdoutFile;
  const std::string outPath = folder.path + "/" + outName;
  const std::string errPath = folder.path + "/.run-stderr";
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(SHLKIT_PATH));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  ChildRun run;
  const pid_t child = fork();
  // Standard input is /dev/null so shlkit never waits on the terminal, and chdir makes relative
  // arguments resolve inside the folder; any setup failure exits with 126.
  if (child == 0) {
    const int in = open("/dev/null", O_RDONLY);
    // With a named stdoutFile the output is appended, so several runs can collect in one file.
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | (stdoutFile.empty() ? O_TRUNC : O_APPEND), 0644);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 ||
        chdir(folder.path.c_str()) != 0)
      _exit(126);
    if (limits.addressSpace != 0) {
      const rlimit space{limits.addressSpace, limits.addressSpace};
      setrlimit(RLIMIT_AS, &space);
    }
    if (limits.fileSize != 0) {
      const rlimit size{limits.fileSize, limits.fileSize};
      setrlimit(RLIMIT_FSIZE, &size);
      // With SIGXFSZ ignored, a write past the limit fails with an error and does not kill the
      // process.
      signal(SIGXFSZ, SIG_IGN);
    }
    alarm(limits.seconds);  // kept across exec: a hung run ends by SIGALRM
    execv(SHLKIT_PATH, argv.data());
    _exit(127);
  }
  // If fork fails, the result keeps exit code -1 and empty output.
  if (child < 0) return run;
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // A run ended by SIGALRM (signal 14 on Linux) reports 142.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.err = ReadCaseFile(folder, ".run-stderr");
  std::remove(errPath.c_str());
  if (stdoutFile.empty()) {
    run.out = ReadCaseFile(folder, outName);
    std::remove(outPath.c_str());
  }
  return run;
}

std::string ReadCaseFile(const CaseFolder& folder, const std::string& name) {
  std::ifstream in(folder.path + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

int RunInChild(const std::function<int()>& body, unsigned seconds) {
  // Flushing first keeps buffered output from being written twice, once by each process.
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    alarm(seconds);
    // _exit skips the child's copy of atexit handlers and stdio buffers; only the low 8 bits of
    // body's result reach the parent.
    _exit(body());
  }
  if (child < 0) return -1;
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

OddFile::OddFile(const CaseFolder& folder, const std::string& name, OddKind kind) {
  const std::string path = folder.path + "/" + name;
  // Failures to make the object are not checked here.
  if (kind == OddKind::Fifo) mkfifo(path.c_str(), 0600);
  if (kind == OddKind::Folder) mkdir(path.c_str(), 0700);
  if (kind == OddKind::TerminalLink) {
    leader = posix_openpt(O_RDWR | O_NOCTTY);
    // The link points at the follower device of a pseudo-terminal whose leader this value keeps
    // open; only a failed symlink is reported.
    if (leader >= 0 && grantpt(leader) == 0 && unlockpt(leader) == 0 && ptsname(leader) != nullptr &&
        symlink(ptsname(leader), path.c_str()) != 0)
      std::perror("symlink to a terminal");
  }
}

OddFile::~OddFile() {
  if (leader >= 0) close(leader);
}
