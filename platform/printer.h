// The PC printer: status, the PRN byte stream and the form feed.
#pragma once
#include <cstddef>
#include <cstdint>

// The printer status byte, as the BIOS reports it (90h: selected and not busy, all else clear).
uint8_t PrinterStatus();
// Sends bytes on the printer stream, unchanged.
void PrinterWrite(const char* bytes, size_t count);
// Sends one form feed (0Ch) through the printer-output service.
void PrinterSendFormFeed();
// Ends the current document: `cancelled` when the user stopped it.
void PrinterEndDocument(bool cancelled);
