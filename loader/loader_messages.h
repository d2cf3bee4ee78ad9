// What the shell's loader says when it stops: the programs show these texts, and shlkit check
// quotes them.
#pragma once

constexpr const char kNoMemoryMessage[] = "Can't get memory!";
constexpr const char kUnknownCompressionMessage[] = "BLoad() - Unrecognized/Supported compression";
constexpr const char kLargeFarReadMessage[] = "CA_FarRead doesn't support 64K reads yet!";
// Printed as it is, line end included, on standard output.
constexpr const char kRefusedHandleMessage[] = "WritePtr - unsupported ptr type\n";
