// The menu loop: documents, the print dialog, starting the game and leaving. Never returns.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/farheap.h"

// A loaded data file: its block and the length BLoad gave.
struct LoadedFile {
  FarPtr buffer;
  uint32_t length = 0;
};

struct ShellTexts {
  LoadedFile menu;
  LoadedFile products;
  LoadedFile instruct;
  LoadedFile quick;
  LoadedFile order;
};

[[noreturn]] void MenuLoop(ShellTexts& texts, const std::string& gameExecutable,
                           const std::vector<std::string>& shellArgs);
