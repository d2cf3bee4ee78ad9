// Emberfall: the little game that the demo's shell starts. It shows the arguments it was
// given and a few seconds of fire, then leaves the terminal as it found it.
#include "demo/game/emberfall.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "demo/game/fire.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/process.h"
#include "platform/video.h"

namespace {

// At most 110 frames of 55 ms each, about six seconds plus drawing time.
constexpr int kFrames = 110;
constexpr unsigned kFrameMilliseconds = 55;
constexpr int kFireTop = 10;           // screen row of the fire's first row
constexpr int kFirstArgumentRow = 4;
constexpr int kArgumentRows = 4;
// From frame 70 the fuel drops by 4 per frame. Starting at 100, it reaches 0 at frame 94, and the
// last frames only cool what is left.
constexpr int kFramesBeforeFading = 70;

// Column and row are 1-based, and each cell takes two bytes, the character and then its attribute.
// Text past the last column is cut off, and the caller keeps the row on the screen.
void PutText(int column, int row, uint8_t attribute, const std::string& text) {
  uint8_t* video = VideoMemory();
  for (size_t i = 0; i < text.size() && column + static_cast<int>(i) <= kScreenColumns; ++i) {
    uint8_t* cell = video + ((row - 1) * kScreenColumns + column - 1 + static_cast<int>(i)) * 2;
    cell[0] = static_cast<uint8_t>(text[i]);
    cell[1] = attribute;
  }
}

// Picks the singular only for exactly one: 0 gives "0 arguments".
std::string ArgumentCount(int count) {
  return std::to_string(count) + (count == 1 ? " argument" : " arguments");
}

// Shows at most kArgumentRows arguments, on rows 4 to 7. With six arguments (argc 7), rows 4 to 6
// show arguments 1 to 3, and row 7 reads "... and 3 more", since argc - i is 7 - 4.
void DrawArguments(int argc, char** argv) {
  PutText(1, 1, 0x4E, std::string(80, ' '));
  PutText(3, 1, 0x4E, "\x0F EMBERFALL \x0F");
  PutText(20, 1, 0x4F, "a fire-watching game by Copperleaf Games");
  PutText(3, 3, 0x0F, "Started as " + std::string(argv[0]) + " with " + ArgumentCount(argc - 1) + ":");
  for (int i = 1; i < argc && i <= kArgumentRows; ++i) {
    const bool last = i == kArgumentRows && argc - 1 > kArgumentRows;
    const std::string line = last ? "... and " + ArgumentCount(argc - i) + " more"
                                  : std::to_string(i) + ": " + argv[i];
    // Cut to 74 characters so a line starting at column 5 ends by column 78.
    PutText(5, kFirstArgumentRow + i - 1, 0x0B, line.substr(0, 74));
  }
  PutText(3, 8, 0x08, "Any key puts the fire out early.");
}

// Fire row y lands on screen row kFireTop + y, so rows 10 to 23 hold the fire. The feeding row
// below them is never drawn.
void DrawFire(const Fire& fire) {
  uint8_t* video = VideoMemory();
  for (int y = 0; y < kFireHeight; ++y) {
    for (int x = 0; x < kFireWidth; ++x) {
      uint8_t* cell = video + ((kFireTop - 1 + y) * kScreenColumns + x) * 2;
      HeatCell(fire.heat[y][x], cell[0], cell[1]);
    }
  }
}

// Empties every waiting key, so one press is enough and none stay queued.
bool KeyPressed() {
  if (!KeyWaiting()) return false;
  while (KeyWaiting()) KeyRead();
  return true;
}

}  // namespace

int ReportArguments(int argc, char** argv) {
  std::printf("Emberfall was started as %s with %s:\n", argv[0], ArgumentCount(argc - 1).c_str());
  for (int i = 1; i < argc; ++i) std::printf("%d: %s\n", i, argv[i]);
  return 0;
}

void PlayEmberfall(int argc, char** argv) {
  VideoSetMode3();
  ConsoleCursorHidden();
  DrawArguments(argc, argv);
  Fire fire;
  for (int frame = 0; frame < kFrames; ++frame) {
    // Clamped so the fuel never goes below 0.
    if (frame >= kFramesBeforeFading) fire.fuel = fire.fuel > 4 ? fire.fuel - 4 : 0;
    StepFire(fire);
    DrawFire(fire);
    // The key is checked after drawing, so the frame being shown when it was pressed stays on
    // screen.
    if (KeyPressed()) break;
    ProcessDelay(kFrameMilliseconds);
  }
  PutText(3, 24, 0x0E, "The embers are out. Thanks for playing Emberfall!");
  ConsoleGotoXY(1, 25);
  ConsoleCursorNormal();
  ProcessExit(0);
}
