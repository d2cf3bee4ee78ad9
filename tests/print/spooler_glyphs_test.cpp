// The print job's text: which bytes pass through and which become PC glyphs in UTF-8.
#include <gtest/gtest.h>

#include <iconv.h>

#include <string>

#include "platform/spooler_glyphs.h"

namespace {

std::string Glyphs(const std::string& bytes) {
  std::string out;
  AppendPcGlyphs(out, bytes.data(), bytes.size());
  return out;
}

// The C library's own code page 437 table, for the upper half (its lower half keeps the
// control codes, where the PC shows pictures).
std::string LibraryUtf8(unsigned char byte) {
  iconv_t convert = iconv_open("UTF-8", "CP437");
  if (convert == reinterpret_cast<iconv_t>(-1)) return "?";
  char in[1] = {static_cast<char>(byte)};
  char out[8] = {};
  char* inPointer = in;
  char* outPointer = out;
  size_t inLeft = 1;
  size_t outLeft = sizeof out;
  const size_t converted = iconv(convert, &inPointer, &inLeft, &outPointer, &outLeft);
  iconv_close(convert);
  return converted == static_cast<size_t>(-1) ? "?" : std::string(out, sizeof out - outLeft);
}

TEST(SpoolerGlyphsTest, LineControlAndPlainAsciiPassThrough) {
  std::string plain = "\r\n\f";
  for (int b = 0x20; b <= 0x7E; ++b) plain.push_back(static_cast<char>(b));
  EXPECT_EQ(Glyphs(plain), plain);
}

TEST(SpoolerGlyphsTest, UpperHalfMatchesTheLibrarysCodePage437) {
  for (int b = 0x80; b <= 0xFF; ++b) {
    SCOPED_TRACE(testing::Message() << "byte " << std::hex << b);
    EXPECT_EQ(Glyphs(std::string(1, static_cast<char>(b))), LibraryUtf8(static_cast<unsigned char>(b)));
  }
}

TEST(SpoolerGlyphsTest, ControlCodesAndDeleteBecomeTheirPictures) {
  const struct {
    char byte;
    const char* utf8;
  } cases[] = {
      {'\x00', " "},             {'\x01', "\xE2\x98\xBA"},  // white smiling face U+263A
      {'\x07', "\xE2\x80\xA2"},  // bullet U+2022
      {'\x09', "\xE2\x97\x8B"},  // white circle U+25CB (a tab is not a tab on paper)
      {'\x0B', "\xE2\x99\x82"},  // male sign U+2642
      {'\x0E', "\xE2\x99\xAB"},  // beamed eighth notes U+266B
      {'\x10', "\xE2\x96\xBA"},  // black right-pointing pointer U+25BA
      {'\x14', "\xC2\xB6"},      // pilcrow U+00B6
      {'\x1B', "\xE2\x86\x90"},  // leftwards arrow U+2190
      {'\x1F', "\xE2\x96\xBC"},  // black down-pointing triangle U+25BC
      {'\x7F', "\xE2\x8C\x82"},  // house U+2302
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "byte " << std::hex << int(static_cast<unsigned char>(c.byte)));
    EXPECT_EQ(Glyphs(std::string(1, c.byte)), c.utf8);
  }
}

TEST(SpoolerGlyphsTest, AppendsToWhatIsThere) {
  std::string out = "kept";
  AppendPcGlyphs(out, "\xC4-", 2);
  EXPECT_EQ(out, "kept\xE2\x94\x80-");
}

}  // namespace
