// The print job's text: plain ASCII and the paper's control bytes as they are, every other
// byte as the glyph the PC shows for it.
#include "platform/spooler_glyphs.h"

#include <cstdint>

#include "platform/pc_glyphs.h"

namespace {

constexpr uint8_t kCarriageReturn = 0x0D;
constexpr uint8_t kLineFeed = 0x0A;
constexpr uint8_t kFormFeed = 0x0C;
constexpr uint8_t kFirstPlain = 0x20;
constexpr uint8_t kLastPlain = 0x7E;

}  // namespace

void AppendPcGlyphs(std::string& out, const char* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const uint8_t byte = static_cast<uint8_t>(bytes[i]);
    const bool passes = byte == kCarriageReturn || byte == kLineFeed || byte == kFormFeed ||
                        (byte >= kFirstPlain && byte <= kLastPlain);
    if (passes)
      out.push_back(static_cast<char>(byte));
    else
      AppendGlyphUtf8(byte, out);
  }
}
