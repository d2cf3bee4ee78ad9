/*
 * Gives a document the shell's window, or makes a loaded block its text: the block is terminated,
 * then its pages are indexed.
 */
#include "shell/prepare_text.h"

#include "present/markup.h"

void SetShellWindow(TextDocument& document) {
  document.left = kShellWindow.left;
  document.top = kShellWindow.top;
  document.right = kShellWindow.right;
  document.bottom = kShellWindow.bottom;
}

bool PrepareText(TextDocument& document, const FarPtr& buffer, uint32_t length) {
  const uint32_t low = length & 0xFFFF;
  // Only the low 16 bits of length count. A length of 65536 gives 0 there, so the terminator goes
  // on the block's last byte.
  const uint32_t terminator = low != 0 ? low - 1 : buffer.size - 1;
  // Gives false instead of writing outside the block.
  if (buffer.size == 0 || terminator >= FarRoom(buffer)) return false;
  document.text = buffer;
  document.pages[0] = buffer;
  FarAddress(buffer)[terminator] = 0;
  IndexPages(document);
  return true;
}
