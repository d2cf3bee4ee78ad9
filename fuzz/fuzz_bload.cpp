// BLoad over any file contents: stored, "CMP1" and "COMP" files with lying headers, a far
// heap of any size (to reach the failed allocations and the handle path), a null slot or a
// caller's block of any size. Every way that ends the program ends the run, and is caught.
#include "fuzz/fuzz_files.h"
#include "fuzz/fuzz_input.h"
#include "loader/bload.h"
#include "platform/headless.h"
#include "platform/stop.h"
#include "platform/start.h"

namespace {

constexpr uint32_t kMostHeap = 1u << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PlatformStart(HeadlessBackend());
  FuzzInput in{data, size, 0};
  const uint8_t shape = TakeByte(in);
  const uint32_t heapBytes = TakeU32(in) % kMostHeap;
  const uint32_t callerBlockBytes = TakeU16(in);
  const std::string path = FuzzWriteFile("DATA.SHL", TakeRest(in));
  if (shape & 1) FarHeapSetSize(heapBytes);
  FarPtr result;
  if (shape & 2) result = FarMalloc(callerBlockBytes);
  const bool nullSlot = FarIsNull(result);
  try {
    const uint32_t length = BLoad(path.c_str(), result);
    if (length != 0 && nullSlot) FuzzRequire(result.size == length, "a new block holds exactly the length loaded");
  } catch (const Stop& stop) {
    // An error or the shell's refusal of the handle source: the program would end here.
    FuzzRequire(stop.file() == path, "a stop of the loader names its file");
  }
  return 0;
}
