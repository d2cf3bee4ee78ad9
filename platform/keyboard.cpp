#include "platform/keyboard.h"

#include "platform/backend_state.h"
#include "platform/terminal.h"

int KeyRead() {
  if (g_backend == Backend::Terminal) return TerminalReadKey();
  if (g_memory.keys.empty()) throw ProcessEnded{0, false, true};
  const int key = g_memory.keys.front();
  g_memory.keys.pop_front();
  g_memory.keyWaitingPolls = 0;
  return key & 0xFF;
}

bool KeyWaiting() {
  if (g_backend == Backend::Terminal) return TerminalKeyWaiting();
  if (!g_memory.stopWhenPrinted.empty() && g_memory.printerBytes.find(g_memory.stopWhenPrinted) != std::string::npos)
    throw ProcessEnded{0, false, true};
  if (g_memory.keys.empty()) return false;
  if (!g_memory.holdKeysUntilPrinted.empty() &&
      g_memory.printerBytes.find(g_memory.holdKeysUntilPrinted) == std::string::npos)
    return false;
  if (g_memory.printerDocuments.size() < g_memory.holdKeysUntilDocuments) return false;
  if (g_memory.keyWaitingPolls < g_memory.keyWaitingDelay) {
    ++g_memory.keyWaitingPolls;
    return false;
  }
  return true;
}
