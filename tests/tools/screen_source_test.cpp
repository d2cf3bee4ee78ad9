// shlkit screen from-ansi and from-text on sources that editors write today (UTF-8) and on
// art that carries an end-of-file mark in the middle.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pc_glyphs.h"
#include "tests/tools/tool_run.h"

namespace {

// Header bytes before the cells; 4000 cell bytes follow.
constexpr size_t kHeader = 7;
constexpr size_t kCells = 4000;

uint8_t CharacterAt(const std::string& image, int column, int row) {
  return static_cast<uint8_t>(image[kHeader + ((row - 1) * 80 + column - 1) * 2]);
}

// A bare 128-byte SAUCE record: the tag followed by zeros, enough to mark a file as carrying a
// record.
std::string Sauce() {
  std::string record = "SAUCE00";
  record.resize(128, '\0');
  return record;
}

class ScreenSource : public ::testing::Test {
 protected:
  void SetUp() override { folder = MakeTestFolder(); }
  void TearDown() override { RemoveTestFolder(folder); }

  // The ScreenImage that `action` makes of `source`, and what the command said.
  std::string Import(const std::string& action, const std::string& source, const std::vector<std::string>& options,
                     std::string* said = nullptr) {
    const std::string in = WriteTestFile(folder, "in.src", source);
    const std::string out = folder + "/out.scn";
    // Options go after IN and OUT, where the command line takes them.
    std::vector<std::string> args = {"screen", action, in, out};
    args.insert(args.end(), options.begin(), options.end());
    const ToolResult result = RunShlkit(args);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // said receives standard error even when it is empty, so a caller can check that nothing was
    // reported.
    if (said != nullptr) *said = result.err;
    return ReadTestFile(out);
  }

  std::string folder;
};

// Every PC character in 4 rows of 64, written as the glyph it shows.
std::string EveryGlyphInUtf8() {
  // A line end after codes 63, 127, 191 and 255 puts code c at column c % 64 + 1 of row c / 64 +
  // 1; code 200 lands at column 9 of row 4.
  std::string utf8;
  for (int code = 0; code < 256; ++code) {
    AppendGlyphUtf8(static_cast<uint8_t>(code), utf8);
    if (code % 64 == 63) utf8 += "\r\n";
  }
  return utf8;
}

TEST_F(ScreenSource, EveryGlyphComesBackFromUtf8ButNulWhichIsABlank) {
  // Both imports must read the same UTF-8 the same way.
  for (const char* action : {"from-text", "from-ansi"}) {
    SCOPED_TRACE(action);
    const std::string image = Import(action, EveryGlyphInUtf8(), {});
    ASSERT_EQ(image.size(), kHeader + kCells);
    for (int code = 0; code < 256; ++code) {
      SCOPED_TRACE("character " + std::to_string(code));
      // NUL's glyph comes back as a blank, 0x20, not as 0.
      EXPECT_EQ(CharacterAt(image, code % 64 + 1, code / 64 + 1), code == 0 ? 0x20 : code);
    }
  }
}

struct SourceCase {
  const char* name;
  const char* action;
  std::string source;
  std::vector<std::string> options;
  std::string row1;  // the first cells of row 1
};

TEST_F(ScreenSource, ReadsUtf8WhenItIsUtf8AndNotSignedAsArt) {
  const std::string corners = "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97";  // the double frame's top
  // A trailing space in row1 checks that the next column is blank: three multi-byte sequences
  // became exactly three cells. In the non-UTF-8 case the corners after the bad bytes stay bytes
  // too, so one invalid byte makes the whole source CP437. In the ESC-glyph case "[31mX" is drawn
  // as text, with no colour taken.
  const std::vector<SourceCase> cases = {
      {"a frame in UTF-8 is three PC characters", "from-ansi", corners, {}, "\xC9\xCD\xBB "},
      {"and in plain text too", "from-text", corners, {}, "\xC9\xCD\xBB "},
      {"--cp437 reads each byte as it is", "from-text", corners, {"--cp437"}, "\xE2\x95\x94\xE2"},
      {"a SAUCE record says CP437", "from-ansi", corners + "\x1a" + Sauce(), {}, "\xE2\x95\x94\xE2"},
      {"--utf8 overrides the record", "from-ansi", corners + "\x1a" + Sauce(), {"--utf8"}, "\xC9\xCD\xBB "},
      {"bytes that are not UTF-8 are CP437", "from-ansi", "\xC9\xCD\xBB" + corners, {}, "\xC9\xCD\xBB\xE2"},
      {"a byte-order mark is not drawn", "from-text", "\xEF\xBB\xBF" + corners, {}, "\xC9\xCD\xBB "},
      // The glyphs of ESC, LF and CR are characters; only the bytes are controls.
      {"the arrow that is ESC's glyph is drawn", "from-ansi", "\xE2\x86\x90[31mX", {}, "\x1B[31mX"},
      {"the glyphs of LF and CR end no line", "from-text", "\xE2\x97\x99\xE2\x99\xAAZ\nY", {}, "\x0A\x0DZ "},
      {"colours still work around UTF-8", "from-ansi", "\x1b[31m\xE2\x96\x88\x1b[0m!", {}, "\xDB!  "},
  };
  for (const SourceCase& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    const std::string image = Import(testCase.action, testCase.source, testCase.options);
    ASSERT_EQ(image.size(), kHeader + kCells);
    // Only the listed first cells of row 1 are checked; the rest of the image is not.
    for (size_t i = 0; i < testCase.row1.size(); ++i)
      EXPECT_EQ(CharacterAt(image, static_cast<int>(i) + 1, 1), static_cast<uint8_t>(testCase.row1[i])) << "column " << i + 1;
  }
}

TEST_F(ScreenSource, CharactersThePcCannotShowBecomeQuestionMarksAndAreCounted) {
  std::string said;
  // Offsets count source bytes: the first snowman starts at offset 2; the last two bytes form one
  // character that becomes PC character 0x82.
  const std::string image = Import("from-ansi", "ab\xE2\x98\x83\xE2\x98\x83\xC3\xA9", {}, &said);  // two snowmen
  EXPECT_EQ(CharacterAt(image, 3, 1), '?');
  EXPECT_EQ(CharacterAt(image, 4, 1), '?');
  EXPECT_EQ(CharacterAt(image, 5, 1), 0x82);
  EXPECT_NE(said.find("2 characters with no PC character drawn as '?' (the first at offset 2: U+2603)"), std::string::npos)
      << said;
}

TEST_F(ScreenSource, AnEndOfFileMarkWithoutARecordIsSkippedAndReported) {
  std::string said;
  // The marks sit at byte offsets 2, 9 and 12. They take no cell, so 'c' follows 'b' at column 3
  // and 'g' follows 'f' on row 2.
  const std::string image = Import("from-ansi", "ab\x1a" "cd\r\nef\x1agh\x1a", {}, &said);
  EXPECT_EQ(CharacterAt(image, 3, 1), 'c');
  EXPECT_EQ(CharacterAt(image, 4, 1), 'd');
  EXPECT_EQ(CharacterAt(image, 3, 2), 'g');
  EXPECT_NE(said.find("end-of-file mark 1Ah at offset 2 with no SAUCE record after it"), std::string::npos) << said;
  EXPECT_NE(said.find("1Ah at offset 9 "), std::string::npos) << said;
  // The mark at offset 12 is the last byte, so it is not reported.
  EXPECT_EQ(said.find("offset 12"), std::string::npos) << "the last byte hides nothing: " << said;

  // With a record after the mark nothing is said, and the record is not drawn.
  const std::string signed_ = Import("from-ansi", "ab\x1a" + Sauce(), {}, &said);
  EXPECT_EQ(said, "");
  EXPECT_EQ(CharacterAt(signed_, 3, 1), ' ');
}

// to-ansi writes PC characters; a screen whose characters happen to spell UTF-8 must still
// come back as it was.
TEST_F(ScreenSource, ExportedArtIsNeverTakenForUtf8) {
  std::string cells;
  // Alternating 0xC3 and 0xA9, the same pair that the snowman test reads as one UTF-8 character,
  // all with attribute 0x07.
  for (int i = 0; i < 2000; ++i) cells += std::string(i % 2 == 0 ? "\xC3" : "\xA9") + "\x07";
  const std::string scn = WriteTestFile(folder, "in.scn", ScreenImageFile(cells));
  ASSERT_EQ(RunShlkit({"screen", "to-ansi", scn, folder + "/out.ans"}).exitCode, 0);
  ASSERT_EQ(RunShlkit({"screen", "from-ansi", folder + "/out.ans", folder + "/back.scn"}).exitCode, 0);
  // Equality means from-ansi kept each byte as its own cell.
  EXPECT_EQ(ReadTestFile(folder + "/back.scn"), ScreenImageFile(cells));
}

TEST_F(ScreenSource, CharsetOptionsBelongToTheImports) {
  const std::string in = WriteTestFile(folder, "in.txt", "x\n");
  const std::string out = folder + "/out.scn";
  // --utf8 and --cp437 together are a usage error, exit code 2.
  const ToolResult both = RunShlkit({"screen", "from-text", in, out, "--utf8", "--cp437"});
  EXPECT_EQ(both.exitCode, 2);
  EXPECT_NE(both.err.find("exclude each other"), std::string::npos) << both.err;
  // to-ansi accepts no charset option; it refuses at option parsing, before the text input would
  // matter as a screen.
  const ToolResult exported = RunShlkit({"screen", "to-ansi", in, out, "--utf8"});
  EXPECT_EQ(exported.exitCode, 2);
  EXPECT_NE(exported.err.find("shlkit screen to-ansi: unknown option '--utf8'"), std::string::npos) << exported.err;
  // Neither refusal creates OUT.
  EXPECT_FALSE(TestFileExists(out));
}

}  // namespace
