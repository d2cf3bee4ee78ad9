// The print spooler that stands in for the PC printer on the terminal backend.
#pragma once
#include <cstddef>
#include <cstdint>

uint8_t SpoolerStatus();
void SpoolerWrite(const char* bytes, size_t count);
void SpoolerFormFeed();
void SpoolerEndDocument(bool cancelled);
// Cancels a document still open (the program is ending or being replaced).
void SpoolerAbandon();
