/*
 * Emulates a fixed-size far heap on top of malloc. FarMalloc charges each block against g_heapSize
 * and records it in a table, FarFree gives the charge back, and FarHeapSetSize frees everything
 * and starts again with a new size. Each position carries its block and size, so FarRoom and
 * FarAddress clip every access to both the block's end and the 64 KiB segment. FarOffsetBy only
 * moves the offset, stopping at 0x10000.
 */
#include "platform/farheap.h"

#include <cstdlib>
#include <map>

namespace {
uint32_t g_heapSize = kDefaultFarHeapBytes;
uint32_t g_used = 0;
// Blocks live until the program ends, as on the PC, where the end of the program releases them.
struct BlockTable {
  std::map<uint8_t*, uint32_t> blocks;
  ~BlockTable() {
    for (auto& [block, size] : blocks) std::free(block);
  }
};
std::map<uint8_t*, uint32_t>& Blocks() {
  static BlockTable table;
  return table.blocks;
}
constexpr uint32_t kSegmentBytes = 0x10000;
}  // namespace

bool FarIsNull(const FarPtr& p) { return p.block == nullptr; }

uint32_t FarRoom(const FarPtr& p) {
  if (p.block == nullptr || p.offset >= p.size || p.offset >= kSegmentBytes) return 0;
  const uint32_t inBlock = p.size - p.offset;
  const uint32_t inSegment = kSegmentBytes - p.offset;
  // For example, with size 70000 and offset 0xFFF0, inBlock is 4480 and inSegment is 16, so 16
  // bytes are reachable.
  return inBlock < inSegment ? inBlock : inSegment;
}

uint8_t* FarAddress(const FarPtr& p) { return FarRoom(p) == 0 ? nullptr : p.block + p.offset; }

FarPtr FarOffsetBy(const FarPtr& p, uint32_t delta) {
  FarPtr moved = p;
  const uint64_t offset = static_cast<uint64_t>(p.offset) + delta;
  moved.offset = offset > kSegmentBytes ? kSegmentBytes : static_cast<uint32_t>(offset);
  return moved;
}

FarPtr FarMalloc(uint32_t size) {
  // Written as g_heapSize - g_used so that a huge size cannot overflow; g_used never exceeds
  // g_heapSize.
  if (size == 0 || size > g_heapSize - g_used) return FarPtr{};
  auto* block = static_cast<uint8_t*>(std::malloc(size));
  if (block == nullptr) return FarPtr{};
  Blocks()[block] = size;
  g_used += size;
  return FarPtr{block, size, 0};
}

void FarFree(FarPtr& p) {
  // A block not in the table changes no count, and p is nulled either way.
  auto found = Blocks().find(p.block);
  if (found != Blocks().end()) {
    g_used -= found->second;
    Blocks().erase(found);
    std::free(p.block);
  }
  p = FarPtr{};
}

uint32_t FarCoreLeft() { return g_heapSize - g_used; }

void FarHeapSetSize(uint32_t bytes) {
  for (auto& [block, size] : Blocks()) std::free(block);
  Blocks().clear();
  g_used = 0;
  g_heapSize = bytes;
}
