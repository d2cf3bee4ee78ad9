// Running shlkit (and the demo's game) as their users do, in a folder of the test's own.
#pragma once
#include <string>
#include <vector>

struct ToolResult {
  int exitCode = -1;
  std::string out;  // standard output
  std::string err;  // standard error
};

// Runs `program` with `args`, standard input from /dev/null.
ToolResult RunProgram(const std::string& program, const std::vector<std::string>& args);
ToolResult RunShlkit(const std::vector<std::string>& args);

// Whether the shlkit under test makes pictures here: built with PNG output (SHELL_PNG), and
// the library that draws them (libansilove.so.1, loaded when asked for) installed.
bool ShlkitWritesPng();

// A fresh folder under the temporary directory, removed when the test's fixture ends.
std::string MakeTestFolder();
void RemoveTestFolder(const std::string& folder);

std::string WriteTestFile(const std::string& folder, const std::string& name, const std::string& bytes);
std::string ReadTestFile(const std::string& path);
bool TestFileExists(const std::string& path);

// A ScreenImage file's bytes: the 7-byte header and the 4000 cell bytes.
std::string ScreenImageFile(const std::string& cells);

// The lines of a text, without their line ends.
std::vector<std::string> SplitLines(const std::string& text);
