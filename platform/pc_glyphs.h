// The PC's character set (code page 437): each of the 256 codes as the Unicode glyph it shows.
#pragma once
#include <cstdint>
#include <string>

// The Unicode code point that looks like PC character `code` (0 and 255 look blank).
uint16_t GlyphCodePoint(uint8_t code);

// Appends the UTF-8 bytes of PC character `code`.
void AppendGlyphUtf8(uint8_t code, std::string& out);
