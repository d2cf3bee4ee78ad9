// A data folder for driving the shell in memory: files written into a fresh temporary
// folder that becomes the current directory, and a run of ShellMain with scripted keys.
#pragma once
#include <string>
#include <vector>

#include "tests/support/test_platform.h"

// How the shell's run ended: the program always ends (an exit, an exec, or the keys ran out).
struct ShellEnding {
  bool ended = false;      // ProcessEnded was thrown
  ProcessEnded end;        // how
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

// Runs the shell with `args` after the program name as its program does, stops handled as
// the program handles them (in memory, keys scripted beforehand).
ShellEnding RunShell(const std::vector<std::string>& args);

// The screen row as text, trailing blanks kept.
std::string Row(int row);
bool ScreenShows(const std::string& text);
