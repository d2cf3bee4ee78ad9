/*
 * Checks how each PC character code turns into the Unicode text the terminal prints, through two
 * functions: GlyphCodePoint gives the code point and AppendGlyphUtf8 appends that point's UTF-8
 * bytes. A table of chosen codes pins both results for the same code. A sweep over codes 1 to 255
 * then requires every point to be printable, different from every other, and equal to the code
 * itself across printable ASCII.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/pc_glyphs.h"

namespace {

struct GlyphCase {
  uint8_t code;
  uint16_t point;
  const char* utf8;
};

// Each row holds a code, the point expected for it and that point's UTF-8 bytes, so both functions
// are checked against the same row.
const GlyphCase kGlyphs[] = {
    {0x00, 0x0020, " "},            {0x01, 0x263A, "\xe2\x98\xba"}, {0x03, 0x2665, "\xe2\x99\xa5"},
    {0x07, 0x2022, "\xe2\x80\xa2"}, {0x0D, 0x266A, "\xe2\x99\xaa"}, {0x1A, 0x2192, "\xe2\x86\x92"},
    {'A', 'A', "A"},                {0x7F, 0x2302, "\xe2\x8c\x82"}, {0x80, 0x00C7, "\xc3\x87"},
    {0x9E, 0x20A7, "\xe2\x82\xa7"}, {0xB0, 0x2591, "\xe2\x96\x91"}, {0xB3, 0x2502, "\xe2\x94\x82"},
    {0xC4, 0x2500, "\xe2\x94\x80"}, {0xC9, 0x2554, "\xe2\x95\x94"}, {0xDB, 0x2588, "\xe2\x96\x88"},
    {0xE1, 0x00DF, "\xc3\x9f"},     {0xFE, 0x25A0, "\xe2\x96\xa0"}, {0xFF, 0x00A0, "\xc2\xa0"},
};

TEST(Glyphs, SpotChecks) {
  for (const GlyphCase& c : kGlyphs) {
    SCOPED_TRACE(static_cast<int>(c.code));
    EXPECT_EQ(GlyphCodePoint(c.code), c.point);
    std::string out;
    AppendGlyphUtf8(c.code, out);
    EXPECT_EQ(out, c.utf8);
  }
}

// No code may reach the terminal as a control character, and apart from the blank 0 the
// codes all look different.
TEST(Glyphs, EveryCodePrintableAndDistinct) {
  std::set<uint16_t> seen;
  for (int code = 1; code < 256; ++code) {
    const uint16_t point = GlyphCodePoint(static_cast<uint8_t>(code));
    // Rejects C0 controls, DEL and the C1 range 0x80-0x9F, any of which the terminal would act on
    // rather than show.
    EXPECT_FALSE(point < 0x20 || point == 0x7F || (point >= 0x80 && point < 0xA0)) << code;
    EXPECT_TRUE(seen.insert(point).second) << code << " repeats U+" << std::hex << point;
    if (code >= 0x20 && code < 0x7F) {
      EXPECT_EQ(point, code);
    }
  }
}

}  // namespace
