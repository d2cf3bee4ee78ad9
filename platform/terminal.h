// The real terminal behind the console: raw mode, changed cells as VT bytes, keys, signals.
// Only the platform layer calls these.
#pragma once
#include <cstddef>

// Opens the controlling terminal in raw mode and installs the signal handlers. False (and
// nothing drawn afterwards) when the process has no terminal.
bool TerminalOpen();
bool TerminalIsOpen();

// The next flush clears the whole terminal before it paints every cell.
void TerminalScreenCleared();
// Sends the cells that changed since the last flush, the cursor position and shape: one write.
void TerminalFlush();

// One key byte (0 then scan code for an extended key), waiting for it; flushes first.
int TerminalReadKey();
// True when a key byte is waiting; flushes first.
bool TerminalKeyWaiting();

// Standard output text while standard output is the terminal: shown at the console's
// cursor, teletype fashion, each line starting at column 1.
void TerminalStdout(const char* bytes, size_t count);

// Gives the terminal back as found: modes and file flags restored, the screen contents
// left in place, the terminal's cursor where the program's cursor is and visible.
// `forExec`: the next program takes over, so the cursor keeps the shape the program left.
void TerminalRestore(bool forExec);
