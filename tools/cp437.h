// The PC character set as Unicode, for writing screens as text that today's terminals show.
#pragma once
#include <cstdint>
#include <string>

// The Unicode character the PC shows for `byte` (NUL shows as a blank).
uint16_t Cp437CodePoint(uint8_t byte);

// Appends the glyph of `byte` to `out` as UTF-8.
void AppendCp437AsUtf8(std::string& out, uint8_t byte);
