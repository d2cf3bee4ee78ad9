// Typed one-byte sources and sinks: a slot names a handle, a stream or a far position, and
// the type word says which kind each side is. Each program has its own ReadPtr and WritePtr
// (loader/shell_streams.h, viewer/viewer_streams.h); what they share is here.
#pragma once
#include <cstdint>
#include <cstdio>

#include "platform/farheap.h"

// A caller-owned slot. Only the member named by the type word is looked at.
struct Slot {
  int handle = -1;         // a DOS file handle
  FILE* stream = nullptr;  // a buffered stream of the runtime
  FarPtr far;              // a far position, advanced in place one byte per call
};

constexpr uint16_t SRC_HANDLE = 0x0001;
constexpr uint16_t SRC_STREAM = 0x0002;
constexpr uint16_t SRC_MEMORY = 0x0004;
constexpr uint16_t DEST_HANDLE = 0x0100;
constexpr uint16_t DEST_STREAM = 0x0200;
constexpr uint16_t DEST_MEMORY = 0x0400;
constexpr uint16_t DEST_RESERVED = 0x0800;

constexpr uint16_t COMPRESS_NONE = 0;
constexpr uint16_t COMPRESS_LZSS = 1;
constexpr uint16_t COMPRESS_LZH = 2;

using ReadPtrFunction = int16_t(Slot& source, uint16_t type);
using WritePtrFunction = int16_t(Slot& destination, uint8_t byte, uint16_t type);

// One program's ReadPtr and WritePtr, handed to a decoder that is not the program's alone.
struct StreamSet {
  ReadPtrFunction* ReadPtr;
  WritePtrFunction* WritePtr;
};
