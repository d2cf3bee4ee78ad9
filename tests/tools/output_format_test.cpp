// What shlkit writes where OUT has no ending, to standard output, and to a terminal.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "tests/support/pty_run.h"
#include "tests/tools/tool_run.h"

namespace {

// Each test gets a fresh folder holding a background screen, a document and a text picture, and
// TearDown removes the folder again.
class OutputFormat : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = MakeTestFolder();
    // A document over a background with a box line, a block and colours: text that differs
    // between UTF-8, the locale's set and PC bytes.
    std::string cells;
    // Makes 2000 cells of character and attribute 1E, which is a full 80x25 screen. For example,
    // i=0 and i=80 start a row and take B3, i=7 takes DB, and i=1 takes 'a'.
    for (int i = 0; i < 2000; ++i) cells += std::string(1, i % 80 == 0 ? '\xB3' : i % 7 == 0 ? '\xDB' : 'a') + "\x1E";
    WriteTestFile(folder, "BK.SHL", ScreenImageFile(cells));
    // Byte 82 is the PC character that the UTF-8 terminal row expects to see as C3 A9 after Caf.
    WriteTestFile(folder, "DOC.SHL", "Caf\x82 ^FG4red^FG0 and plain\r\n^EP\r\n ");
    // These three box bytes must come out as three UTF-8 box characters when the made screen goes
    // to standard output.
    WriteTestFile(folder, "ART.TXT", "\xC9\xCD\xBB text\r\n");
  }
  void TearDown() override { RemoveTestFolder(folder); }

  std::string Path(const std::string& name) const { return folder + "/" + name; }
  // The extra arguments in `more` go after --out, so a --format given here follows the output
  // name.
  std::vector<std::string> Render(const std::string& out, const std::vector<std::string>& more = {}) const {
    std::vector<std::string> args = {"render", Path("DOC.SHL"), "--background", Path("BK.SHL"), "--out", out};
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }

  std::string folder;
};

// Standard output and --format give exactly the bytes that the file with the ending gets.
TEST_F(OutputFormat, StandardOutputAndFormatWriteWhatTheEndingWould) {
  const struct {
    const char* name;
    // The row's `file` is read back from the folder after this command runs, and it becomes the
    // expected bytes.
    std::vector<std::string> asFile;    // the command writing a file whose ending says the format
    std::string file;
    std::vector<std::string> asOutput;  // the same through standard output or --format
    // When false, the second command writes to "raw" in the folder instead, and that file is
    // compared in place of standard output.
    bool toStandardOutput;
  } rows[] = {
      {"render: standard output is the ANSI picture", Render(Path("a.ans")), "a.ans", Render("-"), true},
      {"render: --format txt to standard output", Render(Path("a.txt")), "a.txt", Render("-", {"--format", "txt"}),
       true},
      {"render: --format bin for a name without ending", Render(Path("a.bin")), "a.bin",
       Render(Path("raw"), {"--format", "bin"}), false},
      {"screen from-text: --format scn to standard output is the ScreenImage",
       {"screen", "from-text", Path("ART.TXT"), Path("art.shl")}, "art.shl",
       {"screen", "from-text", Path("ART.TXT"), "-", "--format", "scn"}, true},
      {"print: standard output is the byte stream", {"print", Path("DOC.SHL"), "--out", Path("doc.prn")}, "doc.prn",
       {"print", Path("DOC.SHL"), "--out", "-"}, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const ToolResult file = RunShlkit(row.asFile);
    ASSERT_EQ(file.exitCode, 0) << file.err;
    const std::string expected = ReadTestFile(Path(row.file));
    // An empty reference would let an empty second output pass.
    ASSERT_FALSE(expected.empty());
    const ToolResult output = RunShlkit(row.asOutput);
    ASSERT_EQ(output.exitCode, 0) << output.err;
    EXPECT_EQ(row.toStandardOutput ? output.out : ReadTestFile(Path("raw")), expected);
  }
}

TEST_F(OutputFormat, MadeScreenToStandardOutputIsAPictureOfIt) {
  // Given "-" and no --format, the made screen goes out as an ANSI picture, which must start with
  // an escape sequence and span 25 lines, one per screen row.
  const ToolResult ansi = RunShlkit({"screen", "from-text", Path("ART.TXT"), "-"});
  ASSERT_EQ(ansi.exitCode, 0) << ansi.err;
  EXPECT_EQ(ansi.out.substr(0, 2), "\x1b[");
  EXPECT_NE(ansi.out.find("\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97 text"), std::string::npos);  // UTF-8, as render's
  EXPECT_EQ(SplitLines(ansi.out).size(), 25u);
}

TEST_F(OutputFormat, FormatThatDoesNotFitIsBadUsage) {
  const struct {
    const char* name;
    std::vector<std::string> args;
    const char* said;
  } rows[] = {
      {"no ending and no --format", Render(Path("raw")), "or --format must say which"},
      {"render has no printer stream", Render("-", {"--format", "prn"}), "--format takes bin, scn, txt, ans or png"},
      {"an unknown name", Render("-", {"--format", "gif"}), "not 'gif'"},
      {"screen to-ansi writes ANSI only", {"screen", "to-ansi", Path("BK.SHL"), "-", "--format", "txt"},
       "shlkit screen to-ansi: unknown option '--format'"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const ToolResult result = RunShlkit(row.args);
    // Exit code 2 marks bad usage, and nothing may reach standard output.
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find(row.said), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
  }
  // Not even the row that names "raw" without an ending may create that file.
  EXPECT_FALSE(TestFileExists(Path("raw")));
}

// On a terminal a picture comes in the terminal's character set, and anything else is refused
// before it is written.
TEST_F(OutputFormat, OnATerminalPicturesComeInItsCharacterSetAndTheRestIsRefused) {
  if (!PtyAvailable()) GTEST_SKIP() << "no pseudo-terminals on this machine";
  const struct {
    const char* name;
    const char* locale;
    std::vector<std::string> args;
    int exitCode;
    const char* shown;  // a piece of what reaches the terminal
  } rows[] = {
      {"render in UTF-8", "C.UTF-8", Render("-"), 0, "Caf\xC3\xA9"},
      {"render in ASCII: stand-ins, no 8-bit byte", "C", Render("-"), 0, "Caf"},
      {"to-ansi in ASCII", "C", {"screen", "to-ansi", Path("BK.SHL"), "-"}, 0, "\x1b[0;"},
      {"print refused", "C.UTF-8", {"print", Path("DOC.SHL"), "--out", "-"}, 2, "binary output is not written"},
      {"a ScreenImage refused", "C.UTF-8", {"screen", "from-text", Path("ART.TXT"), "-", "--format", "scn"}, 2,
       "binary output is not written"},
      {"render --format bin refused", "C.UTF-8", Render("-", {"--format", "bin"}), 2, "binary output is not written"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // execv takes no search path, so argv[0] must be the full path to shlkit.
    std::vector<std::string> args = {SHLKIT_PATH};
    args.insert(args.end(), row.args.begin(), row.args.end());
    const std::string locale = row.locale;
    // The locale is set in the child just before exec, so only shlkit sees it. 127 is returned
    // only if execv fails.
    PtyRun run = StartOnPty([&]() -> int {
      setenv("LC_ALL", locale.c_str(), 1);
      std::vector<char*> argv;
      for (std::string& arg : args) argv.push_back(arg.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      return 127;
    });
    // The exit status is taken before the pseudo-terminal is closed, and run.output holds what
    // reached the terminal.
    const int status = Finish(run);
    ClosePty(run);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), row.exitCode) << run.output;
    EXPECT_NE(run.output.find(row.shown), std::string::npos) << run.output;
    // In the C locale every byte must stay below 0x80, so the picture must replace PC characters
    // with 7-bit ones.
    if (locale == "C") {
      for (const char byte : run.output) ASSERT_LT(static_cast<uint8_t>(byte), 0x80) << run.output;
    }
    // A refused run writes only its message: no escape sequence and no form feed may reach the
    // terminal.
    if (row.exitCode != 0) {
      EXPECT_EQ(run.output.find('\x1b'), std::string::npos) << "nothing but the message is written";
      EXPECT_EQ(run.output.find('\f'), std::string::npos);
    }
  }
}

}  // namespace
