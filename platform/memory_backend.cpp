/*
 * Gives tests control over the in-memory backend and a view of it. The setters store the key
 * script, the polling delay, the hold and stop conditions and the exec failure in the shared
 * g_memory state, and the getters return what was recorded there. Screen cells are read straight
 * from video memory.
 */
#include "platform/memory_backend.h"

#include "platform/backend_state.h"
#include "platform/video.h"

void MemoryScriptKeys(const std::vector<int>& keys) {
  for (int key : keys) g_memory.keys.push_back(key & 0xFF);
}
size_t MemoryKeysLeft() { return g_memory.keys.size(); }
void MemorySetKeyWaitingDelay(int polls) {
  g_memory.keyWaitingDelay = polls;
  // Resets the poll count so that the new delay counts from zero polls.
  g_memory.keyWaitingPolls = 0;
}

void MemoryHoldKeysUntilPrinted(const std::string& marker) { g_memory.holdKeysUntilPrinted = marker; }

void MemoryHoldKeysUntilDocuments(size_t count) { g_memory.holdKeysUntilDocuments = count; }

void MemoryStopWhenPrinted(const std::string& marker) { g_memory.stopWhenPrinted = marker; }

void MemorySetExecFails(bool fail) { g_memory.execFails = fail; }
const std::vector<ExecRecord>& MemoryExecs() { return g_memory.execs; }
const std::vector<unsigned>& MemoryDelays() { return g_memory.delays; }
const std::string& MemoryStdout() { return g_memory.stdoutText; }

static const uint8_t* Cell(int column, int row) {
  static const uint8_t offScreen[2] = {0, 0};
  // Positions outside 1..80 by 1..25 read as a zero cell instead of reaching outside video memory.
  if (column < 1 || column > kScreenColumns || row < 1 || row > kScreenRows) return offScreen;
  // For example, column 3 and row 2 give (1*80+2)*2 = 164 for the character byte; the attribute
  // follows at 165.
  return VideoMemory() + ((row - 1) * kScreenColumns + (column - 1)) * 2;
}
uint8_t MemoryCellChar(int column, int row) { return Cell(column, row)[0]; }
uint8_t MemoryCellAttr(int column, int row) { return Cell(column, row)[1]; }
std::string MemoryRowText(int row) {
  std::string text;
  for (int column = 1; column <= kScreenColumns; ++column) text.push_back(static_cast<char>(MemoryCellChar(column, row)));
  return text;
}

void MemorySetPrinterStatus(uint8_t status) { g_memory.printerStatus = status; }
const std::string& MemoryPrinterBytes() { return g_memory.printerBytes; }
const std::vector<bool>& MemoryPrinterDocuments() { return g_memory.printerDocuments; }
