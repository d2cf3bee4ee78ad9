// The far heap: blocks with 32-bit sizes in one heap of fixed size, and far positions in them.
#pragma once
#include <cstdint>

// A far position: a block (the segment), a 16-bit offset into it and the block's size.
// The offset grows and the block never changes. A position at or past the end of its block
// (or past offset 0xFFFF, where a segment ends) reads as 0 and drops writes.
struct FarPtr {
  uint8_t* block = nullptr;
  uint32_t size = 0;     // bytes in the block
  uint32_t offset = 0;   // 0..0xFFFF inside the segment; 0x10000 once a run has left it
};

bool FarIsNull(const FarPtr& p);
// The bytes that can be reached from p within both its block and its segment.
uint32_t FarRoom(const FarPtr& p);
uint8_t* FarAddress(const FarPtr& p);  // null when FarRoom(p) is 0
FarPtr FarOffsetBy(const FarPtr& p, uint32_t delta);

constexpr uint32_t kDefaultFarHeapBytes = 640u * 1024u;

// Allocates a block of `size` bytes; a null FarPtr when size is 0 or the heap has no room.
FarPtr FarMalloc(uint32_t size);
void FarFree(FarPtr& p);
// Unallocated far memory in bytes.
uint32_t FarCoreLeft();
// Sets the heap's size (tests use it to reach the low-memory paths).
void FarHeapSetSize(uint32_t bytes);
