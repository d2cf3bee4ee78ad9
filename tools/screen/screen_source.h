// The characters of a screen's source file (ANSI art, plain text), written either in PC
// characters (CP437), as art tools write them, or in UTF-8, as today's editors do.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class SourceCharset { Detect, Cp437, Utf8 };

// One character of the source: a byte of the file, which the reader may take as a control
// (CR, LF, ESC, 1Ah), or a PC character decoded from UTF-8, which is always drawn.
using SourceSymbol = uint16_t;
constexpr SourceSymbol kDecodedGlyph = 0x100;

struct ScreenSource {
  std::vector<SourceSymbol> symbols;
  bool utf8 = false;
  size_t unmapped = 0;         // UTF-8 characters (or bytes that are not UTF-8) drawn as '?'
  size_t firstUnmappedAt = 0;  // its byte offset in the file
  uint32_t firstUnmapped = 0;  // its code point; 0 for a byte that is not UTF-8
};

// Where a SAUCE record at the end of `bytes` (with the comment block before it) begins, or
// the length of `bytes` when there is none.
size_t SauceRecordStart(const std::string& bytes);

// A SAUCE record for `artBytes` bytes of 80x25 ANSI art in PC characters, with the
// end-of-file mark before it: what tells a reader that the art is not UTF-8.
std::string SauceRecordForAnsi(size_t artBytes);

// True when `bytes` is valid UTF-8 holding at least one character of two bytes or more.
bool IsMultiByteUtf8(const std::string& bytes);

// UTF-8 for Detect when the source is multi-byte UTF-8 and carries no SAUCE record (art
// tools write CP437 and sign it with one).
bool ReadsAsUtf8(const std::string& wholeFile, SourceCharset charset);

// The symbols of `bytes`: each byte as it is, or, for UTF-8, ASCII as bytes and every other
// character as its PC character through the glyph table (a byte-order mark is dropped).
ScreenSource ReadScreenSource(const std::string& bytes, bool utf8);

// "N characters with no PC character drawn as '?' (the first at offset O: U+XXXX)", or
// nothing when every character had one.
std::string DescribeUnmapped(const ScreenSource& source);
