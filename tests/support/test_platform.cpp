/*
 * Builds the test platform from the headless backend, replacing key reading and key waiting with
 * versions that follow g_script. StartTestPlatform clears the script and starts the platform. The
 * Script functions then change the script before a run. The Screen functions read video memory as
 * 80 by 25 cells, each a character byte followed by an attribute byte.
 */
#include "tests/support/test_platform.h"

#include "platform/start.h"
#include "platform/video.h"

namespace {

struct KeyScript {
  int keyWaitingDelay = 0;
  int keyWaitingPolls = 0;
  std::string holdKeysUntilPrinted;
  size_t holdKeysUntilDocuments = 0;
  std::string stopWhenPrinted;
};
KeyScript g_script;

bool Printed(const std::string& marker) { return HeadlessPrinterBytes().find(marker) != std::string::npos; }

int ReadKey(const ScreenPicture& now) {
  const int key = HeadlessBackend().readKey(now);
  // Reading a key resets the count, so the delay applies again before the next key.
  g_script.keyWaitingPolls = 0;
  return key;
}

bool KeyWaiting(const ScreenPicture& now) {
  // Checked before anything else, so the run stops at the first key check after the marker
  // appears, even if keys remain.
  if (!g_script.stopWhenPrinted.empty() && Printed(g_script.stopWhenPrinted)) throw ProcessEnded{0, false, true};
  if (!HeadlessBackend().keyWaiting(now)) return false;
  if (!g_script.holdKeysUntilPrinted.empty() && !Printed(g_script.holdKeysUntilPrinted)) return false;
  if (HeadlessPrinterDocuments().size() < g_script.holdKeysUntilDocuments) return false;
  // With a delay of 2, the first two checks answer false and the third answers true.
  if (g_script.keyWaitingPolls < g_script.keyWaitingDelay) {
    ++g_script.keyWaitingPolls;
    return false;
  }
  return true;
}

PlatformBackend ScriptedBackend() {
  PlatformBackend backend = HeadlessBackend();
  backend.readKey = ReadKey;
  backend.keyWaiting = KeyWaiting;
  // The unsigned argument is ignored, and the answer comes at once, as KeyWaiting gives it.
  backend.awaitKey = [](const ScreenPicture& now, unsigned) { return KeyWaiting(now); };
  return backend;
}
const PlatformBackend kScripted = ScriptedBackend();

const uint8_t* Cell(int column, int row) {
  static const uint8_t offScreen[2] = {0, 0};
  // Cells off the screen read as character 0 with attribute 0.
  if (column < 1 || column > kScreenColumns || row < 1 || row > kScreenRows) return offScreen;
  // Two bytes per cell, so column 80 of row 1 starts at offset 158.
  return VideoMemory() + ((row - 1) * kScreenColumns + (column - 1)) * 2;
}

}  // namespace

void StartTestPlatform() {
  g_script = KeyScript{};
  PlatformStart(kScripted);
}

void ScriptKeyWaitingDelay(int polls) {
  g_script.keyWaitingDelay = polls;
  g_script.keyWaitingPolls = 0;
}
void ScriptHoldKeysUntilPrinted(const std::string& marker) { g_script.holdKeysUntilPrinted = marker; }
void ScriptHoldKeysUntilDocuments(size_t count) { g_script.holdKeysUntilDocuments = count; }
void ScriptStopWhenPrinted(const std::string& marker) { g_script.stopWhenPrinted = marker; }

uint8_t ScreenCellChar(int column, int row) { return Cell(column, row)[0]; }
uint8_t ScreenCellAttr(int column, int row) { return Cell(column, row)[1]; }
std::string ScreenRowText(int row) {
  std::string text;
  for (int column = 1; column <= kScreenColumns; ++column) text.push_back(static_cast<char>(ScreenCellChar(column, row)));
  return text;
}
