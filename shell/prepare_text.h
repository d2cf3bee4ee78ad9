// Making a loaded text ready for the screen or the printer, as the menu loop does before every use.
#pragma once
#include <cstdint>

#include "platform/farheap.h"
#include "present/text_document.h"

// The window of all the shell's documents and dialogs: columns 5 to 75 from row 3 to row 22.
struct ShellWindow {
  int16_t left;
  int16_t top;
  int16_t right;
  int16_t bottom;
};
constexpr ShellWindow kShellWindow{5, 3, 75, 22};

// Gives the document kShellWindow.
void SetShellWindow(TextDocument& document);

// The text's last byte becomes its terminator, then the page index is rebuilt. Only the low
// 16 bits of the length count; where they are 0 (a text of exactly 64 KB) the terminator goes
// on the block's last byte rather than before the block. False (nothing changed) when the
// terminator would fall outside the block's first 64 KB.
bool PrepareText(TextDocument& document, const FarPtr& buffer, uint32_t length);
