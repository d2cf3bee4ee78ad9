// The viewer's byte streams and far read: every source and destination kind is served, and an
// unknown kind ends the program.
#pragma once
#include <cstdint>

#include "loader/byte_streams.h"
#include "platform/farheap.h"

namespace viewer {
int16_t ReadPtr(Slot& source, uint16_t type);
int16_t WritePtr(Slot& destination, uint8_t byte, uint16_t type);
}  // namespace viewer
uint16_t FarRead(int handle, const FarPtr& destination, int32_t length);
