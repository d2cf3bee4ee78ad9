#include "tools/check/check_load.h"

#include <cstring>

#include "loader/bload.h"
#include "platform/farheap.h"
#include "platform/stop.h"
#include "shell/shell_messages.h"
#include "viewer/vlib.h"

namespace {

// The shell's far heap as at its start: empty, and as large as the program's.
void FreshHeap() { FarHeapSetSize(kDefaultFarHeapBytes); }

}  // namespace

std::string ShellCannotLoadMessage(const std::string& name) {
  return Stop(StopKind::Error, StopText(kCannotLoadFormat, name.c_str())).line();
}

std::vector<ShellLoad> LoadLikeTheShell(const std::vector<std::string>& paths) {
  std::vector<ShellLoad> loads(paths.size());
  FreshHeap();
  for (size_t i = 0; i < paths.size(); ++i) {
    FarPtr block;  // never freed, as in the shell: the heap fills as it does there
    try {
      const uint32_t length = BLoad(paths[i].c_str(), block);
      loads[i].loaded = length != 0;
      if (length != 0) loads[i].bytes.assign(reinterpret_cast<const char*>(FarAddress(block)), length);
    } catch (const Stop& stop) {
      loads[i].stopMessage = stop.line();
      if (loads[i].stopMessage.empty()) loads[i].stopMessage = "the loader stopped without a message";
      FreshHeap();  // the shell would have ended: the files after it start again
    }
  }
  FreshHeap();
  return loads;
}

ViewerLoad LoadLikeTheViewer(const std::string& library, const std::string& name) {
  ViewerLoad load;
  FreshHeap();
  try {
    FarPtr chunk;  // null: the loader waits and allocates, as in the viewer
    const uint16_t result = LoadVLIBFile(library.c_str(), name.c_str(), chunk);
    load.loaded = result == 1;
    load.size = chunk.size;
    if (result == 1 && chunk.size > 0) {
      // Loaded twice more over blocks filled differently: the bytes the chunk wrote are the
      // same in both, so the first difference is where its data ended.
      FarPtr zeros = FarMalloc(chunk.size);
      FarPtr ones = FarMalloc(chunk.size);
      if (!FarIsNull(zeros) && !FarIsNull(ones) && FarRoom(zeros) == FarRoom(ones)) {
        std::memset(FarAddress(zeros), 0x00, FarRoom(zeros));
        std::memset(FarAddress(ones), 0xFF, FarRoom(ones));
        LoadVLIBFile(library.c_str(), name.c_str(), zeros);
        LoadVLIBFile(library.c_str(), name.c_str(), ones);
        const uint32_t room = FarRoom(zeros);
        while (load.written < room && FarAddress(zeros)[load.written] == FarAddress(ones)[load.written])
          ++load.written;
      }
    }
  } catch (const Stop& stop) {
    load = ViewerLoad{};
    load.stopMessage = stop.line();
    if (load.stopMessage.empty()) load.stopMessage = "the loader stopped without a message";
  }
  FreshHeap();
  return load;
}
