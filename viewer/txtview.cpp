// txtview: "/VER" answers with the version, one or two arguments show a library's screen,
// anything else gets the usage text.
#include "viewer/txtview.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/console.h"
#include "platform/farheap.h"
#include "platform/process.h"
#include "platform/stop.h"
#include "platform/video.h"
#include "viewer/viewer_messages.h"
#include "viewer/vlib.h"

namespace {

const char kVersion[] = "1.10";
const char kNote[] = "THIS VERSION IS MADE FOR USE IN K.V. TEXT SHELL";
const char kTitle[] = "\nK.V. Load Text Screen.\n";
const char kCopyright[] = "Copyright (c) 2026 the Text Shell project.\n";
const char kCredit[] = "Written by the Text Shell developers.\n";
constexpr uint32_t kScreenImageHeaderBytes = 7;
constexpr uint8_t kBlankAttribute = 0x07;

bool IsVersionSwitch(const char* arg) {
  const char wanted[] = "/VER";
  for (size_t i = 0; i < sizeof wanted; ++i) {
    const char ch = arg[i] >= 'a' && arg[i] <= 'z' ? static_cast<char>(arg[i] - 'a' + 'A') : arg[i];
    if (ch != wanted[i]) return false;
  }
  return true;
}

[[noreturn]] void ShowVersion() {
  ConsoleClearScreen();
  StdoutPrintf("%s", kTitle);
  StdoutPrintf("%s", kCopyright);
  StdoutPrintf("Version Number %s\n", kVersion);
  StdoutPrintf("Note : %s\n", kNote);
  ProcessExit(0);
}

[[noreturn]] void ShowUsage() {
  StdoutPrintf("%s", kTitle);
  StdoutPrintf("%s", kCopyright);
  StdoutPrintf("%s", kCredit);
  StdoutPrintf("usage : TXTVIEW libname Filename\n");
  ProcessExit(1);
}

// The ScreenImage's cells after its 7 header bytes; cells the chunk does not reach are blanks.
void CopyScreenImage(const FarPtr& chunk) {
  uint8_t screen[kVideoBytes];
  for (int i = 0; i < kVideoBytes; i += 2) {
    screen[i] = ' ';
    screen[i + 1] = kBlankAttribute;
  }
  const FarPtr cells = FarOffsetBy(chunk, kScreenImageHeaderBytes);
  const uint32_t room = FarRoom(cells);
  const uint32_t count = room < static_cast<uint32_t>(kVideoBytes) ? room : kVideoBytes;
  if (count > 0) std::memcpy(screen, FarAddress(cells), count);
  VideoCopyIn(screen, kVideoBytes);
}

[[noreturn]] void ShowScreen(const char* libname, const char* chunkName) {
  ConsoleCursorHidden();
  FarPtr chunk;
  if (LoadVLIBFile(libname, chunkName, chunk) == 0) throw Stop(StopKind::Error, kChunkNotLoadedMessage, libname);
  CopyScreenImage(chunk);
  ConsoleCursorNormal();
  ConsoleGotoXY(1, 24);
  ProcessExit(0);
}

// The viewer's way of stopping: the cursor back, the message and a line end at the cursor over
// whatever the screen shows; a terminal that cannot serve gets one line on standard error.
int Stopped(const Stop& stop) {
  switch (stop.kind()) {
    case StopKind::Error:
    case StopKind::RefusedStream:
      ConsoleCursorNormal();
      StdoutPrintf("%s\n", stop.message().c_str());
      break;
    case StopKind::NoTerminal:
    case StopKind::NoScreen:
      std::fflush(stdout);
      std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, stop.message().c_str());
      break;
    case StopKind::TerminalLost:
      break;
  }
  return 1;
}

int StoppedSafely(const Stop& stop) {
  try {
    return Stopped(stop);
  } catch (const Stop& later) {
    return StoppedSafely(later);
  }
}

}  // namespace

void TxtviewMain(int argc, char** argv) {
  int code = 1;
  try {
    if (argc >= 2 && IsVersionSwitch(argv[1])) ShowVersion();
    if (argc < 2 || argc > 3) ShowUsage();
    ShowScreen(argv[1], argc == 3 ? argv[2] : "");
  } catch (const Stop& stop) {
    code = StoppedSafely(stop);
  }
  ProcessExit(code);
}
