// A data folder for driving the shell in memory: files written into a fresh temporary
// folder that becomes the current directory, and a run of ShellMain with scripted keys.
#pragma once
#include <string>
#include <vector>

#include "tests/support/test_platform.h"

struct ShellRun {
  bool ended = false;      // ProcessEnded was thrown
  ProcessEnded end;        // how
  int returned = -1;       // ShellMain's result when it returned
};

class DataFolder {
 public:
  DataFolder();
  ~DataFolder();
  void Write(const std::string& name, const std::string& bytes);
  void Remove(const std::string& name);
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  std::string previous_;
};

// A background of one recognisable cell (char B0h, attribute 17h) everywhere.
std::string TestBackground();

// Writes the seven files of a working data set; the texts name themselves.
void WriteWorkingSet(DataFolder& folder);

// Runs the shell with `args` after the program name (in memory, keys scripted beforehand).
ShellRun RunShell(const std::vector<std::string>& args);

// The screen row as text, trailing blanks kept.
std::string Row(int row);
bool ScreenShows(const std::string& text);
