// Placeholder until the print spooler backend lands: the printer is never ready.
#include "platform/spooler.h"

uint8_t SpoolerStatus() { return 0x00; }
void SpoolerWrite(const char*, size_t) {}
void SpoolerFormFeed() {}
void SpoolerEndDocument(bool) {}
void SpoolerAbandon() {}
