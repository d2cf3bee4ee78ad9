#include "platform/backend.h"

#include "platform/backend_state.h"
#include "platform/farheap.h"
#include "platform/terminal.h"

Backend g_backend = Backend::Memory;
MemoryRecords g_memory;

void PlatformStartTerminal() {
  g_backend = Backend::Terminal;
  ConsoleReset();
  TerminalOpen();
}

void PlatformStartMemory() {
  g_backend = Backend::Memory;
  g_memory = MemoryRecords{};
  ConsoleReset();
  FarHeapSetSize(kDefaultFarHeapBytes);
}

bool PlatformIsMemory() { return g_backend == Backend::Memory; }
