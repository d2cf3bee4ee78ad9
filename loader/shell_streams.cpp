// The shell's byte streams and far read. Unlike the viewer's set, these refuse file handles
// outright and treat an unknown kind as nothing to do.
#include <cstdio>

#include "loader/shell_streams.h"
#include "loader/loader_messages.h"
#include "platform/files.h"
#include "platform/stop.h"

namespace shell {

namespace {

constexpr uint16_t kSourceMask = 0x000F;
constexpr uint16_t kDestinationMask = 0x0F00;

// The same text for both directions.
[[noreturn]] void RefuseHandleKind() { throw Stop(StopKind::RefusedStream, kRefusedHandleMessage); }

}  // namespace

int16_t ReadPtr(Slot& source, uint16_t type) {
  switch (type & kSourceMask) {
    case SRC_HANDLE:
      RefuseHandleKind();
    case SRC_STREAM:
      if (source.stream == nullptr) return -1;
      return static_cast<int16_t>(std::fgetc(source.stream));
    case SRC_MEMORY: {
      // Past the block (or the segment) there is nothing to read: 0, and the offset still moves.
      const uint8_t* at = FarAddress(source.far);
      const uint8_t byte = at == nullptr ? 0 : *at;
      source.far = FarOffsetBy(source.far, 1);
      return byte;
    }
    default:
      return 0;
  }
}

int16_t WritePtr(Slot& destination, uint8_t byte, uint16_t type) {
  switch (type & kDestinationMask) {
    case DEST_HANDLE:
    case DEST_RESERVED:
      RefuseHandleKind();
    case DEST_STREAM: {
      if (destination.stream == nullptr) return -1;
      const int put = std::fputc(byte, destination.stream);
      return static_cast<int16_t>(put == EOF ? -1 : put);
    }
    case DEST_MEMORY: {
      // A write past the block (or the segment) is dropped rather than landing in foreign memory.
      uint8_t* at = FarAddress(destination.far);
      if (at != nullptr) *at = byte;
      destination.far = FarOffsetBy(destination.far, 1);
      return 0;
    }
    default:
      return 0;
  }
}

}  // namespace shell

uint16_t CA_FarRead(int handle, const FarPtr& destination, int32_t length) {
  // A negative length is a file of 2 GB or more seen through a signed number: too large as well.
  constexpr uint32_t kLargestRead = 0xFFFF;
  if (static_cast<uint32_t>(length) > kLargestRead) throw Stop(StopKind::Error, kLargeFarReadMessage);
  const uint16_t wanted = static_cast<uint16_t>(length);
  const int32_t got = DosReadFar(handle, destination, wanted);
  if (got < 0 || got < wanted) return 0;
  return 1;
}
