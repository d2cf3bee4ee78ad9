// The viewer's byte streams and far read: every source and destination kind is served, and an
// unknown kind ends the program.
#include <cstdio>
#include <unistd.h>

#include "viewer/viewer_streams.h"
#include "platform/files.h"
#include "platform/stop.h"
#include "viewer/viewer_messages.h"

namespace {

constexpr uint16_t kSourceMask = 0x000F;
constexpr uint16_t kDestinationMask = 0x0700;  // bit 11 (DEST_RESERVED) is never served
constexpr int32_t kLongestFarRead = 0xFFFF;

// A far slot reads and writes inside its own block only; past the end a read gives 0 and a
// write is dropped. Either way the offset moves on by one and the block stays.
uint8_t TakeFarByte(FarPtr& position) {
  const uint8_t* address = FarAddress(position);
  const uint8_t byte = address == nullptr ? 0 : *address;
  position = FarOffsetBy(position, 1);
  return byte;
}

void PutFarByte(FarPtr& position, uint8_t byte) {
  if (uint8_t* address = FarAddress(position)) *address = byte;
  position = FarOffsetBy(position, 1);
}

}  // namespace

namespace viewer {

int16_t ReadPtr(Slot& source, uint16_t type) {
  switch (type & kSourceMask) {
    case SRC_HANDLE: {
      uint8_t byte = 0;
      return DosRead(source.handle, &byte, 1) == 1 ? byte : 0;
    }
    case SRC_STREAM: {
      const int ch = std::fgetc(source.stream);
      return ch == EOF ? -1 : static_cast<int16_t>(ch);
    }
    case SRC_MEMORY:
      return TakeFarByte(source.far);
    default:
      throw Stop(StopKind::Error, kUnknownSourceMessage);
  }
}

int16_t WritePtr(Slot& destination, uint8_t byte, uint16_t type) {
  switch (type & kDestinationMask) {
    case DEST_HANDLE: {
      // DOS's unbuffered write; its count is not looked at.
      const ssize_t ignored = write(destination.handle, &byte, 1);
      (void)ignored;
      return 0;
    }
    case DEST_STREAM: {
      const int ch = std::fputc(byte, destination.stream);
      return ch == EOF ? -1 : static_cast<int16_t>(ch);
    }
    case DEST_MEMORY:
      PutFarByte(destination.far, byte);
      return 0;
    default:
      throw Stop(StopKind::Error, kUnknownDestinationMessage);
  }
}

}  // namespace viewer

uint16_t FarRead(int handle, const FarPtr& destination, int32_t length) {
  if (length > kLongestFarRead) throw Stop(StopKind::Error, kLargeReadMessage);
  // One DOS read takes a 16-bit count.
  const uint16_t count = static_cast<uint16_t>(length & 0xFFFF);
  const int32_t got = DosReadFar(handle, destination, count);
  return got >= 0 && got == count ? 1 : 0;
}
