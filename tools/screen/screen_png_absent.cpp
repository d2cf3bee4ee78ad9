// The picture writer of a shlkit built without PNG output: every request is refused.
#include "tools/screen/screen_png.h"

bool PngOutputBuiltIn() { return false; }

bool PngOutputReady(std::string& problem) {
  problem = kNoPngOutput;
  return false;
}

bool ScreenToPng(const ScreenCells&, std::string&, std::string& problem) {
  problem = kNoPngOutput;
  return false;
}
