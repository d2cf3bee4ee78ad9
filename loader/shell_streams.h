// The shell's byte streams and far read: the handle kinds are refused, and an unknown kind is
// nothing to do.
#pragma once
#include <cstdint>

#include "loader/byte_streams.h"
#include "platform/farheap.h"

namespace shell {
int16_t ReadPtr(Slot& source, uint16_t type);
int16_t WritePtr(Slot& destination, uint8_t byte, uint16_t type);
}  // namespace shell
uint16_t CA_FarRead(int handle, const FarPtr& destination, int32_t length);

inline constexpr StreamSet kShellStreams{shell::ReadPtr, shell::WritePtr};
