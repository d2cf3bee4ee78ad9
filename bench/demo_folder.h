// The demo's data folder as the benchmarks use it: its files, and the screens the shell shows
// on them, run on the in-memory platform.
#pragma once
#include <string>
#include <vector>

#include "platform/terminal_render.h"

std::string BenchDemoFolder();
// A path in the benchmarks' own build folder, for files they write.
std::string BenchScratchPath(const char* name);

// The 4007 bytes of the closing screen in the demo's LAST.SHL; empty when it does not load.
std::string DemoClosingScreen();

// Runs the shell on the demo's data, typing `keys`, and takes the picture it shows when it
// waits for the next key. False when the run ended any other way.
bool DemoScreenAfterKeys(const std::vector<int>& keys, ScreenPicture& picture);

// A loaded demo file as the shell holds it; empty when it does not load.
std::string DemoFile(const char* name);
