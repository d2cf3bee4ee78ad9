// The web backend: the program runs as WebAssembly in a page, and the page's terminal is its
// display and keyboard. Pictures go to the page as the renderer's VT bytes (UTF-8, the VGA
// colours exactly, one synchronized frame); key bytes from the page go through the same key
// decoder as a tty's. Waits yield to the browser. The printer is always ready: each document's
// stream is handed to the page, which shows it as sheets to print or download. Exit and exec
// are the page's to carry out: it starts the programs its site table names.
#pragma once

#include "platform/backend_table.h"

const PlatformBackend& WebBackend();
