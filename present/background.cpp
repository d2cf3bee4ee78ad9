// The background screen that every page is drawn over.
#include <cstring>

#include "platform/video.h"
#include "present/text_presenter.h"

FarPtr BackgroundImage;

namespace {
constexpr uint32_t kScreenImageHeaderBytes = 7;
constexpr uint8_t kBlankAttribute = 0x07;
}  // namespace

void DrawBackground() {
  // A short (or missing) image draws what it holds; the cells it lacks are blank.
  uint8_t screen[kVideoBytes];
  for (int i = 0; i < kVideoBytes; i += 2) {
    screen[i] = ' ';
    screen[i + 1] = kBlankAttribute;
  }
  const uint32_t room = FarRoom(BackgroundImage);
  if (room > kScreenImageHeaderBytes) {
    uint32_t count = room - kScreenImageHeaderBytes;
    if (count > static_cast<uint32_t>(kVideoBytes)) count = kVideoBytes;
    std::memcpy(screen, FarAddress(BackgroundImage) + kScreenImageHeaderBytes, count);
  }
  VideoCopyIn(screen, kVideoBytes);
}
