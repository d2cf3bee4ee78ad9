#include "tools/starter/starter_screens.h"

namespace {

// The shell lays documents out in columns 5 to 75 and rows 3 to 22 and puts its footers on
// row 25; the frame goes round that window one cell away, so no text touches it.
constexpr int kFrameLeft = 3;
constexpr int kFrameRight = 77;
constexpr int kFrameTop = 2;
constexpr int kFrameBottom = 23;

std::string At(int row, int column) { return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H"; }

std::string Repeat(const std::string& text, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

// A double frame from (left, top) to (right, bottom), its inside blank.
std::string Frame(int left, int top, int right, int bottom) {
  const int inside = right - left - 1;
  std::string out = At(top, left) + "╔" + Repeat("═", inside) + "╗";
  for (int row = top + 1; row < bottom; ++row) out += At(row, left) + "║" + std::string(inside, ' ') + "║";
  return out + At(bottom, left) + "╚" + Repeat("═", inside) + "╝";
}

}  // namespace

std::string StarterBackgroundAnsi() {
  std::string art = "\x1b[0;37;44m\x1b[2J";  // light grey on blue, the whole screen
  art += At(1, 35) + "\x1b[1;33m░▒▓ GAME ▓▒░";
  art += "\x1b[0;30;47m" + Frame(kFrameLeft, kFrameTop, kFrameRight, kFrameBottom);
  art += "\x1b[0;36;44m" + At(24, 27) + "made with shlkit init";
  return art + "\x1b[0m";
}

std::string StarterClosingAnsi() {
  std::string art = "\x1b[0m\x1b[2J";
  art += "\x1b[1;37;44m" + Frame(20, 8, 60, 14);
  art += At(10, 31) + "Thanks for playing";
  art += At(11, 36) + "\x1b[1;33mG A M E";
  art += At(12, 27) + "\x1b[0;37;44medit closing.ans to change me";
  return art + "\x1b[0m";
}
