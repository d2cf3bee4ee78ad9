// The PC numbers its colours blue=1, green=2, red=4; ANSI numbers them red=1, green=2, blue=4.
// The map swaps bits 0 and 2, so it is its own inverse and serves both ways.
#pragma once

constexpr int kAnsiForPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
