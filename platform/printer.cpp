#include "platform/printer.h"

#include "platform/backend_state.h"
#include "platform/spooler.h"

uint8_t PrinterStatus() {
  if (g_backend == Backend::Memory) return g_memory.printerStatus;
  return SpoolerStatus();
}

void PrinterWrite(const char* bytes, size_t count) {
  if (g_backend == Backend::Memory) {
    g_memory.printerBytes.append(bytes, count);
    return;
  }
  SpoolerWrite(bytes, count);
}

void PrinterSendFormFeed() {
  if (g_backend == Backend::Memory) {
    g_memory.printerBytes.push_back('\f');
    return;
  }
  SpoolerFormFeed();
}

void PrinterEndDocument(bool cancelled) {
  if (g_backend == Backend::Memory) {
    g_memory.printerDocuments.push_back(cancelled);
    return;
  }
  SpoolerEndDocument(cancelled);
}
