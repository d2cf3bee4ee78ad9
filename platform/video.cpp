#include "platform/video.h"

#include <cstring>

#include "platform/backend_state.h"
#include "platform/console.h"
#include "platform/terminal.h"

namespace {
uint8_t g_video[kVideoBytes];
}

uint8_t* VideoMemory() { return g_video; }

void VideoCopyIn(const uint8_t* source, uint32_t count) {
  if (count > kVideoBytes) count = kVideoBytes;
  std::memcpy(g_video, source, count);
}

void VideoSetMode3() {
  for (int i = 0; i < kVideoBytes; i += 2) {
    g_video[i] = ' ';
    g_video[i + 1] = 0x07;
  }
  ConsoleGotoXY(1, 1);
  if (g_backend == Backend::Terminal) TerminalScreenCleared();
}
