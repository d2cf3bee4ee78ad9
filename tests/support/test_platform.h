// The platform as tests drive it: the headless backend, plus scripting that only tests need
// (keys that arrive late or while a document prints, a run stopped mid-print), and readers of
// the screen's cells.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/headless.h"

// Starts the platform on the scripted headless backend, every script setting cleared.
void StartTestPlatform();

// How many times KeyWaiting() answers false before the next scripted key counts as waiting
// (0 by default: a scripted key is always waiting).
void ScriptKeyWaitingDelay(int polls);
// KeyWaiting() answers false until the printer stream holds `marker` (a key that arrives
// while a given document prints).
void ScriptHoldKeysUntilPrinted(const std::string& marker);
// KeyWaiting() answers false until `count` printer documents have ended.
void ScriptHoldKeysUntilDocuments(size_t count);
// The run ends (ProcessEnded, as when the keys run out) at the first key-waiting test after
// the printer stream holds `marker`, so a test can look at the screen while a document prints.
void ScriptStopWhenPrinted(const std::string& marker);

// Video memory's cells, 1-based column and row (0 off the screen), and a row's 80 characters.
uint8_t ScreenCellChar(int column, int row);
uint8_t ScreenCellAttr(int column, int row);
std::string ScreenRowText(int row);
