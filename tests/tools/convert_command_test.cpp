// shlkit convert: UTF-8 texts become PC characters with CR LF line ends, or nothing at all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tools/tool_run.h"

namespace {

// Tests of shlkit convert, each test in a fresh folder that SetUp makes and TearDown removes. One
// test writes UTF-8 texts to in.txt, converts them to OUT.SHL and compares the result byte for
// byte with the PC characters expected. Another feeds texts with something the PC cannot show, and
// expects exit code 1, no OUT.SHL, and standard error lines of the form "PATH:LINE:COL: error:
// text" in order. The last checks usage, a missing input and --help.
class ConvertCommand : public ::testing::Test {
 protected:
  void SetUp() override { folder = MakeTestFolder(); }
  void TearDown() override { RemoveTestFolder(folder); }
  std::string folder;
};

// The UTF-8 bytes written as the input, and the exact bytes the output must hold.
struct Conversion {
  const char* name;
  std::string utf8;
  std::string pc;
};

TEST_F(ConvertCommand, MakesPcCharactersAndCrLfLineEnds) {
  const std::vector<Conversion> cases = {
      {"plain ASCII, LF becomes CR LF", "one\ntwo\n", "one\r\ntwo\r\n"},
      {"CR LF stays CR LF", "one\r\ntwo\r\n", "one\r\ntwo\r\n"},
      {"accented letters", "Caf\xC3\xA9 \xC3\x9C\xC3\xB1", "Caf\x82 \x9A\xA4"},
      {"box drawing and shades", "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\xE2\x96\x91\xE2\x96\x88", "\xC9\xCD\xBB\xB0\xDB"},
      {"pictures of the control codes", "\xE2\x98\xBA\xE2\x99\xA5\xE2\x86\x92\xE2\x86\x90", "\x01\x03\x1A\x1B"},
      {"Greek and mathematics", "\xCE\xB1\xC3\x9F\xCE\xB2\xE2\x88\x9E\xC2\xBD", "\xE0\xE1\xE1\xEC\xAB"},
      {"no-break space and house", "\xC2\xA0\xE2\x8C\x82", "\xFF\x7F"},
      {"a byte-order mark is dropped", "\xEF\xBB\xBFHi\n", "Hi\r\n"},
      {"codes and percent signs pass unchanged", "^CE^FG4100%% ^EP\n", "^CE^FG4100%% ^EP\r\n"},
      {"no final line end is added", "^EP", "^EP"},
  };
  for (const Conversion& conversion : cases) {
    SCOPED_TRACE(conversion.name);
    // Every case rewrites the same in.txt and OUT.SHL in the test's one folder, and reads OUT.SHL
    // only after its own run.
    const std::string in = WriteTestFile(folder, "in.txt", conversion.utf8);
    const std::string out = folder + "/OUT.SHL";
    const ToolResult result = RunShlkit({"convert", in, out});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(ReadTestFile(out), conversion.pc);
  }
}

struct Refusal {
  const char* name;
  std::string utf8;
  std::vector<std::string> findings;  // "LINE:COL: error: text", in order
};

TEST_F(ConvertCommand, RefusesWhatThePcCannotShowAndWritesNothing) {
  const std::vector<Refusal> cases = {
      {"typographic quotes, with what to write instead",
       "say \xE2\x80\x9Chi\xE2\x80\x9D\n",
       {"1:5: error: no PC character for U+201C \"\xE2\x80\x9C\" (write \" instead)",
        "1:8: error: no PC character for U+201D \"\xE2\x80\x9D\" (write \" instead)"}},
      {"columns count characters, lines count line ends",
       "\xC3\xA9\xC3\xA9\n\r\n\xC3\xA9\xE2\x82\xAC\n",
       {"3:2: error: no PC character for U+20AC \"\xE2\x82\xAC\""}},
      {"a tab", "a\tb\n", {"1:2: error: a tab: the shell has no tab stops (use blanks, or ^TB)"}},
      {"a lone CR", "ab\rc\n", {"1:3: error: a CR that ends no line (only CR LF and LF do)"}},
      {"a control character", "a\x07" "b\n", {"1:2: error: control character U+0007"}},
      {"bytes that are not UTF-8", "ok\nx\xFFy\xC3\n", {"2:2: error: byte FFh is not UTF-8", "2:4: error: byte C3h is not UTF-8"}},
      {"an overlong form", "\xC0\xAF\n", {"1:1: error: byte C0h is not UTF-8", "1:2: error: byte AFh is not UTF-8"}},
      {"the pictures of LF and CR cannot be written", "\xE2\x97\x99\xE2\x99\xAA\n",
       {"1:1: error: no PC character for U+25D9 \"\xE2\x97\x99\"", "1:2: error: no PC character for U+266A \"\xE2\x99\xAA\""}},
  };
  for (const Refusal& refusal : cases) {
    SCOPED_TRACE(refusal.name);
    const std::string in = WriteTestFile(folder, "in.txt", refusal.utf8);
    const std::string out = folder + "/OUT.SHL";
    const ToolResult result = RunShlkit({"convert", in, out});
    EXPECT_EQ(result.exitCode, 1);
    // Nothing is written even when most of the text would convert.
    EXPECT_FALSE(TestFileExists(out));
    std::vector<std::string> expected;
    // Each finding starts with the input path exactly as it was given on the command line.
    for (const std::string& finding : refusal.findings) expected.push_back(in + ":" + finding);
    EXPECT_EQ(SplitLines(result.err), expected);
  }
}

TEST_F(ConvertCommand, NeedsTwoFiles) {
  // in.txt was never written, so exit code 2 shows that the operands are counted before any file
  // is opened.
  const ToolResult one = RunShlkit({"convert", folder + "/in.txt"});
  EXPECT_EQ(one.exitCode, 2);
  EXPECT_NE(one.err.find("usage: shlkit convert IN OUT"), std::string::npos);
  // An input that does not exist fails the run with 1, not usage, and OUT is not created.
  const ToolResult missing = RunShlkit({"convert", folder + "/none.txt", folder + "/out"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_FALSE(TestFileExists(folder + "/out"));
  const ToolResult help = RunShlkit({"convert", "--help"});
  EXPECT_EQ(help.exitCode, 0);
  // The help goes to standard output, not standard error.
  EXPECT_NE(help.out.find("CR LF"), std::string::npos);
}

}  // namespace
