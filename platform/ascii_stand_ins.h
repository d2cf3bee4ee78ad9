// For a terminal whose character set lacks a PC glyph: the printable ASCII character shown
// in its place, one for each of the 256 codes.
#pragma once
#include <cstdint>

char AsciiStandIn(uint8_t code);
