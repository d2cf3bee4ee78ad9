// Loading files exactly as the shell and the viewer load them, with their own loaders: a load
// on which the program would stop is reported with its message, so one check can go on to the
// next file. Each call works in a far heap of its own, which it leaves empty.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct ShellLoad {
  bool loaded = false;      // BLoad gave a length
  std::string bytes;        // what it loaded
  std::string stopMessage;  // the message with which loading it ends the program, if it does
};

// Loads the files in order into one far heap, as the shell's start-up does; after a file
// whose load ends the program, the rest are loaded into a fresh heap.
std::vector<ShellLoad> LoadLikeTheShell(const std::vector<std::string>& paths);

struct ViewerLoad {
  bool loaded = false;      // LoadVLIBFile gave 1
  uint32_t size = 0;        // of the chunk's block (its directory entry's Size)
  uint32_t written = 0;     // bytes of that block that the chunk's data filled
  std::string stopMessage;  // the message with which loading it ends the viewer, if it does
};

// Loads chunk `name` of library `library` as the viewer does.
ViewerLoad LoadLikeTheViewer(const std::string& library, const std::string& name);

// The shell's message when it cannot load the data file `name`, as one line.
std::string ShellCannotLoadMessage(const std::string& name);
