/*
 * Runs shlkit as a child process and gives the tests small file helpers. RunProgram spawns the
 * program with standard input from /dev/null and with standard output and error sent to files in a
 * temporary folder of its own. It then waits, reads both files back and removes that folder. Test
 * folders come from mkdtemp and are removed whole, and files are written and read as raw bytes.
 * ScreenImageFile puts the same seven header bytes that the screen tests expect at the start of
 * every image in front of the given cells.
 */
#include "tests/tools/tool_run.h"

#include <dlfcn.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

ToolResult RunProgram(const std::string& program, const std::vector<std::string>& args) {
  ToolResult result;
  const std::string folder = MakeTestFolder();
  const std::string outPath = folder + "/stdout";
  const std::string errPath = folder + "/stderr";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t child = 0;
  // posix_spawn runs the program by its path, with no PATH search; if the spawn fails, exitCode
  // keeps its default of -1 and out and err come back empty.
  if (posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(child, &status, 0);
    // A child killed by a signal reports 128 plus the signal number, as shells do.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  result.out = ReadTestFile(outPath);
  result.err = ReadTestFile(errPath);
  RemoveTestFolder(folder);
  return result;
}

ToolResult RunShlkit(const std::vector<std::string>& args) { return RunProgram(SHLKIT_PATH, args); }

std::string MakeTestFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "authoring-test-XXXXXX").string();
  // mkdtemp replaces the X's in place; on failure the empty path returned makes RemoveTestFolder
  // do nothing.
  const char* made = mkdtemp(pattern.data());
  return made == nullptr ? std::string() : std::string(made);
}

void RemoveTestFolder(const std::string& folder) {
  std::error_code ignored;
  // The error_code overload means a failed removal is ignored rather than thrown.
  if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
}

std::string WriteTestFile(const std::string& folder, const std::string& name, const std::string& bytes) {
  const std::string path = folder + "/" + name;
  // The temporary stream closes at the end of this statement, so the bytes are on disk before the
  // path is returned and a tool reads them.
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

std::string ReadTestFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A missing file reads as an empty string.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool TestFileExists(const std::string& path) { return std::filesystem::exists(path); }

std::string ScreenImageFile(const std::string& cells) {
  return std::string("\xFD\x00\xB8\x00\x00\xA0\x0F", 7) + cells;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // Only '\n' ends a line, so a CR before it stays in the line; "a\nb\n" gives "a" and "b", with
  // no empty line for the final line end.
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

bool ShlkitWritesPng() {
  // static makes the check run once per process; the && skips dlopen entirely when the build has
  // no PNG output.
  static const bool writes = SHLKIT_PNG_OUTPUT != 0 && dlopen("libansilove.so.1", RTLD_LAZY | RTLD_LOCAL) != nullptr;
  return writes;
}
