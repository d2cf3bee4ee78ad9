// LoadVLIBFile over any library contents and chunk names, with a null buffer (a new block of
// the entry's Size, after the two-second wait that the memory backend only records) or a
// caller's block of any size. Every way that ends the program ends the run, and is caught.
#include "fuzz/fuzz_files.h"
#include "fuzz/fuzz_input.h"
#include "platform/headless.h"
#include "platform/stop.h"
#include "platform/start.h"
#include "viewer/vlib.h"

namespace {

constexpr uint32_t kMostHeap = 1u << 20;
constexpr size_t kLongestName = 20;  // longer than any name that fits an entry

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PlatformStart(HeadlessBackend());
  FuzzInput in{data, size, 0};
  const uint8_t shape = TakeByte(in);
  const uint32_t heapBytes = TakeU32(in) % kMostHeap;
  const uint32_t callerBlockBytes = TakeU16(in);
  const std::string chunkName = TakeName(in, kLongestName);
  const std::string path = FuzzWriteFile("LAST.SHL", TakeRest(in));
  if (shape & 1) FarHeapSetSize(heapBytes);
  FarPtr buffer;
  if (shape & 2) buffer = FarMalloc(callerBlockBytes);
  const bool nullBuffer = FarIsNull(buffer);
  try {
    const uint16_t loaded = LoadVLIBFile(path.c_str(), chunkName.c_str(), buffer);
    FuzzRequire(loaded <= 1, "the result is 0 or 1");
    if (loaded == 1 && nullBuffer) FuzzRequire(!FarIsNull(buffer), "a loaded chunk has its block");
  } catch (const Stop& stop) {
    // The viewer would end here.
    FuzzRequire(!stop.message().empty(), "a stop says why");
  }
  // The wait comes only with a block of the loader's own.
  if (!nullBuffer) FuzzRequire(HeadlessDelays().empty(), "no wait with the caller's block");
  return 0;
}
