// Texts written in today's editors (UTF-8, LF line ends) made into the shell's texts: PC
// (CP437) characters with CR LF line ends.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The length (1 to 4) of the UTF-8 character at `at` and its code point; 0 when the bytes
// there are not one (a stray continuation byte, an overlong form, a surrogate, a cut-off
// sequence, a value past U+10FFFF).
size_t DecodeUtf8(const std::string& bytes, size_t at, uint32_t& codePoint);

// The PC character whose glyph is `codePoint` (the glyph table read backwards, with the
// characters that other tables give for some glyphs); 0 when there is none. A blank gives 20h.
uint8_t PcCharacterOf(uint32_t codePoint);

struct ConversionProblem {
  int line = 0;    // 1-based
  int column = 0;  // 1-based, in characters
  std::string text;
};

// Converts `utf8` to `pc`. Every character that has no PC character, every control
// character but the line ends, a lone CR and bytes that are not UTF-8 become problems; the
// conversion has succeeded when there are none. A byte-order mark at the start is dropped.
std::vector<ConversionProblem> ConvertUtf8ToPc(const std::string& utf8, std::string& pc);
