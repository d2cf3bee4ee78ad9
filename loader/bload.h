// Loading a whole data file, stored or compressed behind a "CMP1" header, into far memory.
#pragma once
#include <cstdint>

#include "platform/farheap.h"

// Returns the loaded length (0: not loaded). A null `result` gets a new block.
uint32_t BLoad(const char* fileName, FarPtr& result);
uint16_t LoadWholeFile(const char* fileName, FarPtr& slot);
uint32_t FileLengthByName(const char* fileName);
