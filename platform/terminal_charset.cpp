#include "platform/terminal_charset.h"

#include <cstring>
#include <iconv.h>
#include <string>
#include <strings.h>

#include "platform/ascii_stand_ins.h"
#include "platform/pc_glyphs.h"

namespace {

// The PC's lines and corners, B3h to DAh, as the VT100 line-drawing letter with the same arms:
// x vertical, q horizontal, l k m j the corners, t u w v the tees, n the cross.
constexpr int kFirstLine = 0xB3;
constexpr char kLineLetters[] = "xuuukkuxkjjjkmvwtqnttmlvwtqnvvwwmmllnnjl";
static_assert(sizeof kLineLetters - 1 == 0xDA - 0xB3 + 1);

// The light, medium and dark shades, B0h to B2h, are all the line-drawing set's checkerboard.
constexpr uint8_t kFirstShade = 0xB0;
constexpr uint8_t kLastShade = 0xB2;
constexpr char kCheckerboardLetter = 'a';
constexpr uint8_t kFullBlock = 0xDB;

char LineLetter(uint8_t code) {
  if (code >= kFirstShade && code <= kLastShade) return kCheckerboardLetter;
  const int index = code - kFirstLine;
  return index >= 0 && index < static_cast<int>(sizeof kLineLetters - 1) ? kLineLetters[index] : '\0';
}

bool IsUtf8(const char* codeset) {
  return strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "UTF8") == 0;
}

// A byte a terminal shows as one character: not C0, DEL or C1.
bool Printable(uint8_t byte) { return (byte >= 0x20 && byte < 0x7F) || byte >= 0xA0; }

TerminalGlyph OneByte(char byte, bool lineDrawing = false) {
  TerminalGlyph glyph;
  glyph.bytes[0] = byte;
  glyph.count = 1;
  glyph.lineDrawing = lineDrawing;
  return glyph;
}

// The glyph's own byte in the character set of `convert`, or false where it has none that is
// one printable byte (a multi-byte set's characters may be two columns wide).
bool OwnByte(iconv_t convert, uint8_t code, char& byte) {
  std::string utf8;
  AppendGlyphUtf8(code, utf8);
  char* in = utf8.data();
  size_t inLeft = utf8.size();
  char out[8];
  char* outAt = out;
  size_t outLeft = sizeof out;
  iconv(convert, nullptr, nullptr, nullptr, nullptr);
  if (iconv(convert, &in, &inLeft, &outAt, &outLeft) == static_cast<size_t>(-1)) return false;
  if (iconv(convert, nullptr, nullptr, &outAt, &outLeft) == static_cast<size_t>(-1)) return false;
  if (outAt - out != 1 || !Printable(static_cast<uint8_t>(out[0]))) return false;
  // A conversion that makes do (//TRANSLIT and the like) gives '?' for what the set lacks.
  if (out[0] == '?' && GlyphCodePoint(code) != '?') return false;
  byte = out[0];
  return true;
}

// The terminal's byte for VT100 line-drawing letter `letter`, from the acsc pairs.
bool LineDrawingByte(const LineDrawing& lines, char letter, char& byte) {
  if (lines.enter.empty() || lines.leave.empty()) return false;
  for (size_t at = 0; at + 1 < lines.pairs.size(); at += 2) {
    if (lines.pairs[at] != letter) continue;
    const auto own = static_cast<uint8_t>(lines.pairs[at + 1]);
    if (own < 0x20 || own >= 0x7F) return false;
    byte = static_cast<char>(own);
    return true;
  }
  return false;
}

}  // namespace

// Encoded in place, without a string a glyph: every program builds this table as it starts.
TerminalCharset Utf8Charset() {
  TerminalCharset charset;
  for (int code = 0; code < 256; ++code) {
    const uint16_t point = GlyphCodePoint(static_cast<uint8_t>(code));
    TerminalGlyph& glyph = charset.glyphs[code];
    if (point < 0x80) {
      glyph.bytes[0] = static_cast<char>(point);
      glyph.count = 1;
    } else if (point < 0x800) {
      glyph.bytes[0] = static_cast<char>(0xC0 | (point >> 6));
      glyph.bytes[1] = static_cast<char>(0x80 | (point & 0x3F));
      glyph.count = 2;
    } else {
      glyph.bytes[0] = static_cast<char>(0xE0 | (point >> 12));
      glyph.bytes[1] = static_cast<char>(0x80 | ((point >> 6) & 0x3F));
      glyph.bytes[2] = static_cast<char>(0x80 | (point & 0x3F));
      glyph.count = 3;
    }
  }
  return charset;
}

TerminalCharset CharsetFor(const char* codesetAsNamed, const LineDrawing& lines) {
  // A suffix such as //TRANSLIT asks the conversion to make do: only the set itself counts.
  const std::string named = codesetAsNamed;
  const std::string codeset = named.substr(0, named.find("//"));
  if (IsUtf8(codeset.c_str())) return Utf8Charset();
  TerminalCharset charset;
  const iconv_t convert = iconv_open(codeset.c_str(), "UTF-8");
  bool usesLineDrawing = false;
  for (int index = 0; index < 256; ++index) {
    const auto code = static_cast<uint8_t>(index);
    char byte = 0;
    if (GlyphCodePoint(code) < 0x7F) {
      charset.glyphs[index] = OneByte(static_cast<char>(GlyphCodePoint(code)));
    } else if (convert != reinterpret_cast<iconv_t>(-1) && OwnByte(convert, code, byte)) {
      charset.glyphs[index] = OneByte(byte);
    } else if (code == kFullBlock) {
      charset.glyphs[index] = OneByte(' ');
      charset.glyphs[index].reverse = true;
    } else if (LineLetter(code) != '\0' && LineDrawingByte(lines, LineLetter(code), byte)) {
      charset.glyphs[index] = OneByte(byte, true);
      usesLineDrawing = true;
    } else {
      charset.glyphs[index] = OneByte(AsciiStandIn(code));
    }
  }
  if (convert != reinterpret_cast<iconv_t>(-1)) iconv_close(convert);
  if (usesLineDrawing) {
    charset.enableLineDrawing = lines.enable;
    charset.enterLineDrawing = lines.enter;
    charset.leaveLineDrawing = lines.leave;
  }
  return charset;
}
