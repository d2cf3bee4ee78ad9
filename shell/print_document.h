// Printing a document: the printer's readiness, the form feed and the paper layout.
#pragma once
#include <cstdint>

#include "present/text_document.h"

uint16_t PrinterReady();
void PrinterFormFeed();
// 0 when the document went to the printer to its end (or ^XX), 1 when ESC stopped it.
uint16_t PrintDocument(TextDocument& document);
