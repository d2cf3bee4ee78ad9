// What the malformed-file tables share: a folder of files per case, and a run of a call that
// may end the program (its FatalError message recorded).
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "tests/support/recorded_fatal_error.h"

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

// How a call ended: it returned, or the program ended (FatalError, or an exit with the text on
// standard output), or the scripted keys ran out.
struct Ending {
  bool returned = false;
  bool keysRanOut = false;
  int exitCode = -1;
  std::string fatalMessage;
};
Ending RunToEnd(const std::function<void()>& call);

std::string Little16(uint16_t value);
std::string Little32(uint32_t value);
