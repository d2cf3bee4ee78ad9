// The screens of the starter folder, written as ANSI art in UTF-8 (what an editor shows):
// the background, which draws the window that documents appear in, and the closing screen.
#pragma once
#include <string>

std::string StarterBackgroundAnsi();
std::string StarterClosingAnsi();
