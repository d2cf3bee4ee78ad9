// The user's terminal as a display and a keyboard: raw mode, pictures sent as the VT bytes of
// the cells that changed, key bytes decoded, signals. The terminal backend's table is made of
// these (terminal_backend.cpp); `now` is always the screen as the program holds it.
#pragma once
#include <cstddef>

#include "platform/backend_table.h"

// Opens the controlling terminal in raw mode and installs the signal handlers. False (and
// nothing drawn afterwards) when the process has no terminal.
bool TerminalOpen(const ScreenPicture& now);
bool TerminalIsOpen();

// Sends the cells that changed since the last picture shown, the cursor's place and shape:
// one write.
void TerminalShow(const ScreenPicture& now);

// One key byte (0 then scan code for an extended key), waiting for it; shows `now` first.
int TerminalReadKey(const ScreenPicture& now);
// True when a key byte is waiting; shows `now` first.
bool TerminalKeyWaiting(const ScreenPicture& now);
// True when a key byte is waiting, after waiting up to `milliseconds` for one (a signal may
// cut the wait short); shows `now` first.
bool TerminalAwaitKey(const ScreenPicture& now, unsigned milliseconds);

// Standard output: true when written here (to a file, or to a terminal that still shows what
// was there before the program drew anything); false when it belongs on the screen.
bool TerminalStandardOutput(const char* bytes, size_t count, const ScreenPicture& now);

// Gives the terminal back as found: modes and file flags restored, the screen contents
// left in place, the terminal's cursor where the program's cursor is and visible.
// `forExec`: the next program takes over, so the cursor keeps the shape the program left.
void TerminalRestore(const ScreenPicture& now, bool forExec);

// True once the terminal has hung up or failed: the program is to end with code 1.
bool TerminalWasLost();

DisplaySize TerminalSize();
