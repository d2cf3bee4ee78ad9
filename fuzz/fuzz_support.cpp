// What every harness links: FuzzRequire and a private folder for the files that a harness
// writes.
#include "fuzz/fuzz_files.h"
#include "fuzz/fuzz_input.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/headless.h"
#include "platform/stop.h"

// Aborts instead of throwing, so the harnesses' catch blocks for Stop cannot swallow a broken
// rule.
void FuzzRequire(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz: broken: %s\n", what);
  std::abort();
}


namespace {

std::string g_folder;

void RemoveFolder() {
  std::error_code ignored;
  if (!g_folder.empty()) std::filesystem::remove_all(g_folder, ignored);
}

}  // namespace

// The folder is made on the first call and then reused by the whole process. mkdtemp fills in the
// pattern's Xs in place, and atexit removes the folder and everything written into it.
const std::string& FuzzFolder() {
  if (g_folder.empty()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "shell-fuzz-XXXXXX").string();
    FuzzRequire(mkdtemp(pattern.data()) != nullptr, "a private temporary folder");
    g_folder = pattern;
    std::atexit(RemoveFolder);
  }
  return g_folder;
}

std::string FuzzWriteFile(const std::string& name, const std::string& bytes) {
  const std::string path = FuzzFolder() + "/" + name;
  // Truncates any earlier file of that name. A failed open or write shows in the stream state and
  // aborts the run.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  FuzzRequire(static_cast<bool>(out), "writing the input file");
  return path;
}
