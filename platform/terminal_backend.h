// The terminal backend: the user's terminal for the screen and the keys, the print spooler for
// the printer, real exits and execs. The programs start the platform on it.
#pragma once

#include "platform/backend_table.h"

// On a terminal that cannot show the screen (TERM unset or "dumb") standard output still goes
// out as it is, and nothing else does: when the program would first show a picture or read a
// key, the backend stops with StopKind::NoScreen (once; the exit that follows goes through).
// A terminal lost while waiting for a key (hang-up, read error) is given back and reported as
// StopKind::TerminalLost; a key read with no terminal at all as StopKind::NoTerminal.
const PlatformBackend& TerminalBackend();
