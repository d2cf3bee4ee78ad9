/*
 * Reads, loads and writes the files that shlkit's commands work on, reporting each failure through
 * Complain before returning false. Data files go through the shell's own loader inside a headless
 * run and are copied out of far memory. Markup documents are loaded that way, copied back into a
 * fresh far block and prepared as the shell prepares a text.
 */
#include "tools/shlkit_io.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "loader/bload.h"
#include "platform/farheap.h"
#include "platform/headless.h"
#include "shell/prepare_text.h"

void Complain(const std::string& message) { std::fprintf(stderr, "shlkit: %s\n", message.c_str()); }

bool IsHelp(const char* arg) { return std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0; }

bool ReadRawFile(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Complain("cannot read " + path);
    return false;
  }
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

bool LoadDataFile(const std::string& path, std::string& bytes) {
  FarPtr block;
  uint32_t length = 0;
  // The shell's loader ends the program on some inputs (a file too large to decode in far
  // memory): the headless run then ends, with what it printed.
  if (!HeadlessRun([&] { length = BLoad(path.c_str(), block); })) {
    // What the loader printed before it ended, less its trailing line ends, becomes the reason.
    std::string said = HeadlessStdout();
    while (!said.empty() && (said.back() == '\n' || said.back() == '\r')) said.pop_back();
    Complain("cannot load " + path + (said.empty() ? std::string() : ": " + said));
    return false;
  }
  // BLoad gives 0 for a file it could not load, so an empty file is refused here too.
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
  // The block is freed only when PrepareText fails; on success it stays allocated.
  FarPtr block = FarMalloc(static_cast<uint32_t>(bytes.size()));
  if (FarIsNull(block)) {
    Complain(path + " does not fit in memory");
    return false;
  }
  std::memcpy(FarAddress(block), bytes.data(), bytes.size());
  SetShellWindow(document);
  document.bgColor = 7;
  document.fgColor = 0;
  if (!PrepareText(document, block, block.size)) {
    Complain(path + " has no terminator inside its first 64 KB");
    FarFree(block);
    return false;
  }
  return true;
}

bool WriteFileWhole(const std::string& path, const std::string& bytes) {
  const std::string temporary = path + ".tmp" + std::to_string(getpid());
  FILE* out = std::fopen(temporary.c_str(), "wb");
  if (out == nullptr) {
    Complain("cannot write " + path);
    return false;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  const bool closed = std::fclose(out) == 0;
  // The temporary name carries the process id; after any failed write, close or rename, the
  // temporary is removed.
  if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    Complain("cannot write " + path);
    return false;
  }
  return true;
}
