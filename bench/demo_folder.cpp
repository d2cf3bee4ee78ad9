/*
 * Runs the shell's loaders, and the shell itself, on the headless platform from inside the demo
 * folder. Each entry point starts the platform and switches the working folder through the
 * InDemoFolder guard. It returns an empty result, or false, when that folder cannot be entered.
 * Stop exceptions raised while loading or running become an empty result, and both folder paths
 * come from build-time macros.
 */
#include "bench/demo_folder.h"

#include <cstring>
#include <unistd.h>

#include "loader/bload.h"
#include "platform/headless.h"
#include "platform/stop.h"
#include "platform/start.h"
#include "platform/console.h"
#include "platform/video.h"
#include "shell/startup.h"
#include "viewer/vlib.h"

namespace {

// The shell and the loaders open their files by bare name in the current folder.
struct InDemoFolder {
  std::string previous;
  bool entered = false;
  // entered is true only when both getcwd and chdir succeed, so the destructor changes back only
  // after the folder was actually left.
  InDemoFolder() {
    char here[4096];
    if (getcwd(here, sizeof here) != nullptr) previous = here;
    entered = !previous.empty() && chdir(BenchDemoFolder().c_str()) == 0;
  }
  ~InDemoFolder() {
    if (entered && chdir(previous.c_str()) != 0) previous.clear();
  }
};

}  // namespace

std::string BenchDemoFolder() { return SHELL_DEMO_DIR; }

std::string BenchScratchPath(const char* name) { return std::string(SHELL_BENCH_SCRATCH_DIR) + "/" + name; }

std::string DemoClosingScreen() {
  PlatformStart(HeadlessBackend());
  InDemoFolder folder;
  if (!folder.entered) return {};
  constexpr uint32_t kScreenImageBytes = 4007;
  FarPtr buffer = FarMalloc(kScreenImageBytes);
  std::string screen;
  try {
    // Bytes are copied only when LoadVLIBFile returns 1, and then buffer.size of them.
    if (LoadVLIBFile("LAST.SHL", "ENDSCN.SCN", buffer) == 1)
      screen.assign(reinterpret_cast<const char*>(FarAddress(buffer)), buffer.size);
  } catch (const Stop&) {
    screen.clear();  // the library did not load: the viewer would stop here
  }
  FarFree(buffer);
  return screen;
}

std::string DemoFile(const char* name) {
  PlatformStart(HeadlessBackend());
  InDemoFolder folder;
  if (!folder.entered) return {};
  FarPtr block;
  std::string bytes;
  try {
    const uint32_t length = BLoad(name, block);
    // Checking length against FarRoom keeps the copy inside the loaded block.
    if (length != 0 && length <= FarRoom(block)) bytes.assign(reinterpret_cast<const char*>(FarAddress(block)), length);
  } catch (const Stop&) {
    bytes.clear();
  }
  FarHeapSetSize(kDefaultFarHeapBytes);
  return bytes;
}

bool DemoScreenAfterKeys(const std::vector<int>& keys, ScreenPicture& picture) {
  PlatformStart(HeadlessBackend());
  HeadlessScriptKeys(keys);
  InDemoFolder folder;
  if (!folder.entered) return false;
  char programName[] = "start";
  char* argv[] = {programName, nullptr};
  bool waiting = false;
  try {
    ShellMain(1, argv);
  } catch (const ProcessEnded& ended) {
    waiting = ended.keysRanOut;
  } catch (const Stop&) {
    waiting = false;  // the shell would show its error screen
  }
  // The picture is taken on every path, including a failed run.
  std::memcpy(picture.cells, VideoMemory(), kVideoBytes);
  picture.cursorColumn = ConsoleWhereX();
  picture.cursorRow = ConsoleWhereY();
  picture.cursorVisible = ConsoleCursorVisible();
  FarHeapSetSize(kDefaultFarHeapBytes);
  return waiting;
}
