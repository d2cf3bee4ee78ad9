/*
 * Forwards each printer call unchanged to the active backend's printer functions.
 */
#include "platform/printer.h"

#include "platform/backend.h"

uint8_t PrinterStatus() { return ActiveBackend().printerStatus(); }

void PrinterWrite(const char* bytes, size_t count) { ActiveBackend().printerWrite(bytes, count); }

void PrinterSendFormFeed() { ActiveBackend().printerFormFeed(); }

void PrinterEndDocument(bool cancelled) { ActiveBackend().printerEndDocument(cancelled); }
