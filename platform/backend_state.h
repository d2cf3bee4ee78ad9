// State shared by the platform's own files: which backend runs, and the memory backend's records.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>
#include "platform/memory_backend.h"

enum class Backend { Memory, Terminal };

struct MemoryRecords {
  std::deque<int> keys;
  int keyWaitingDelay = 0;
  int keyWaitingPolls = 0;
  std::string holdKeysUntilPrinted;
  size_t holdKeysUntilDocuments = 0;
  std::string stopWhenPrinted;
  bool execFails = false;
  std::vector<ExecRecord> execs;
  std::vector<unsigned> delays;
  std::string stdoutText;
  uint8_t printerStatus = 0x90;
  std::string printerBytes;
  std::vector<bool> printerDocuments;
};

extern Backend g_backend;
extern MemoryRecords g_memory;

// Resets the console (attribute, cursor) and video memory to their state at program start.
void ConsoleReset();
