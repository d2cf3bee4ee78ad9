// What the malformed-file tables share: a folder of files per case, and a run of a call that
// may stop (its message recorded) or end the program.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/stop.h"

// A fresh folder under the temporary directory, removed when the value goes.
struct CaseFolder {
  std::string path;
  CaseFolder();
  ~CaseFolder();
  CaseFolder(const CaseFolder&) = delete;
  CaseFolder& operator=(const CaseFolder&) = delete;
};

// Writes `bytes` to `name` in the folder and returns its path.
std::string WriteCaseFile(const CaseFolder& folder, const std::string& name, const std::string& bytes);

// How a call ended: it returned, or it stopped (an error, or a refused stream), or the program
// ended (an exit), or the scripted keys ran out.
struct Ending {
  bool returned = false;
  bool keysRanOut = false;
  int exitCode = -1;            // when it ended the program
  std::string fatalMessage;     // when it stopped with an error
  std::string refusedMessage;   // when it stopped on a refused stream
};
Ending RunToEnd(const std::function<void()>& call);

std::string Little16(uint16_t value);
std::string Little32(uint32_t value);

// shlkit run as its users run it, in a case folder: a time limit on every run, and limits on
// its address space and on the size of the files it writes where a row asks for them.
struct ChildLimits {
  unsigned seconds = 30;
  uint64_t addressSpace = 0;  // 0: none
  uint64_t fileSize = 0;      // 0: none; a write past it fails (SIGXFSZ ignored)
};
struct ChildRun {
  int exitCode = -1;     // 128 + the signal when one ended it
  std::string out;       // standard output, unless it went to `stdoutFile`
  std::string err;
};
// Standard output goes to `stdoutFile` (a name in the folder; appended to) when it is given.
ChildRun RunShlkit(const CaseFolder& folder, const std::vector<std::string>& args, const ChildLimits& limits = {},
                   const std::string& stdoutFile = "");
std::string ReadCaseFile(const CaseFolder& folder, const std::string& name);
// Writes `bytes` to the file at `path`.
void WriteFile(const std::string& path, const std::string& bytes);

// Runs `body` in a child process that SIGALRM ends after `seconds`, for calls that could hang.
// Its exit code, or 128 + the signal that ended it.
int RunInChild(const std::function<int()>& body, unsigned seconds = 20);

// Objects that are no regular file, made in the case folder under `name`: a FIFO, a folder, a
// link to a pseudo-terminal that the value holds open.
enum class OddKind { Fifo, Folder, TerminalLink };
struct OddFile {
  int leader = -1;
  OddFile(const CaseFolder& folder, const std::string& name, OddKind kind);
  ~OddFile();
  OddFile(const OddFile&) = delete;
  OddFile& operator=(const OddFile&) = delete;
};
