// The print job's text: the PC's 8-bit characters as the glyphs they show on screen, in UTF-8.
#pragma once
#include <cstddef>
#include <string>

// Appends `bytes` to `out`: CR, LF and FF pass through, 20h-7Eh stay as they are, every other
// byte becomes its PC (code page 437) glyph in UTF-8.
void AppendPcGlyphs(std::string& out, const char* bytes, size_t count);
