// shlkit print, run as a program: the raw printer stream of a document file, and its exit codes.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/print/paper.h"

namespace {

namespace fs = std::filesystem;

// Each test gets its own temporary folder. SetUp makes it fresh and TearDown removes it with
// everything in it, so documents, output files and captured streams never carry over from one test
// to the next.
class ShlkitPrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the trailing XXXXXX in place, so the pattern must be a writable string that
    // then names the folder. A null return stops the test before any file is written.
    std::string pattern = (fs::temp_directory_path() / "shlkit-print-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    // Errors while removing the folder are dropped, so a cleanup problem cannot fail a test that
    // has already passed.
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  std::string Write(const std::string& name, const std::string& bytes) {
    const fs::path path = folder_ / name;
    // Binary mode keeps CR LF pairs and high bytes exactly as given. The unnamed stream closes at
    // the end of this statement, so the file is complete before its path is returned.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path.string();
  }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The exit code of shlkit with `arguments` (already quoted as the shell needs).
  int Shlkit(const std::string& arguments) {
    // Both streams go to fixed files in the folder, so each call overwrites the previous call's
    // stdout and stderr. Assertions read them straight after the call they belong to.
    const std::string command = std::string("'") + SHLKIT_PATH + "' " + arguments + " >'" +
                                (folder_ / "stdout").string() + "' 2>'" + (folder_ / "stderr").string() + "'";
    const int status = std::system(command.c_str());
    // Any status that is not a normal exit, such as death by a signal, gives -1, which matches no
    // expected code.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path folder_;
};

// Three pages with CR LF line ends as .SHL files have them, codes, a tab step, "%%" and PC
// box-drawing bytes; its final LF is the byte that becomes the terminator.
const char kManual[] =
    "^CE^FG4USER'S MANUAL\r\n"
    "\r\n"
    "Press ^FG4ENTER ^FG0to go on.\r\n"
    "^TB5Indented 100%% sure\r\n"
    "^EP\r\n"
    "Page two \xC4\xC4 box\r\n"
    "^EP\r\n"
    "Page three\r\n"
    "^EP\r\n";

TEST_F(ShlkitPrintTest, WritesTheShellsPrinterStreamByteForByte) {
  const std::string document = Write("MANUAL.SHL", kManual);
  const fs::path out = folder_ / "manual.prn";
  // The captured stderr is attached so a wrong exit code shows shlkit's own message.
  ASSERT_EQ(Shlkit("print '" + document + "' --out '" + out.string() + "'"), 0) << Read(folder_ / "stderr");

  // The codes vanish from the text and "%%" becomes a single "%". The 14-character title gets the
  // indent (71 - 14) / 2 + 5 = 28 + 5 = 33, and the blank line is a bare CR LF. The first ^EP
  // gives a page gap, the second a new sheet, and the last gives only the closing form feed.
  const std::string expected = PaperTop() + PaperLine("USER'S MANUAL ", (71 - 14) / 2 + 5) + "\r\n" +
                               PaperLine("Press ENTER to go on. ") + PaperLine("Indented 100% sure ", 10) +
                               PaperPageGap() + PaperLine("Page two \xC4\xC4 box ") + PaperNewSheet() +
                               PaperLine("Page three ") + "\f";
  EXPECT_EQ(Read(out), expected);
}

TEST_F(ShlkitPrintTest, AnswersUsageAndBadInputWithItsExitCodes) {
  const std::string document = Write("ONE.SHL", "One\r\n^EP\r\n");
  const std::string out = (folder_ / "out.prn").string();
  // --help exits 0 and prints the usage line on stdout, not stderr.
  EXPECT_EQ(Shlkit("print --help"), 0);
  EXPECT_NE(Read(folder_ / "stdout").find("usage: shlkit print DOC --out FILE"), std::string::npos);

  // Wrong command lines exit 2, while a missing document or an output path in a folder that does
  // not exist exits 1.
  const struct {
    const char* name;
    std::string arguments;
    int exitCode;
  } cases[] = {
      {"no document", "print --out '" + out + "'", 2},
      {"no --out", "print '" + document + "'", 2},
      {"--out without a value", "print '" + document + "' --out", 2},
      {"unknown option", "print '" + document + "' --colour --out '" + out + "'", 2},
      {"two documents", "print '" + document + "' '" + document + "' --out '" + out + "'", 2},
      {"missing document", "print '" + (folder_ / "NONE.SHL").string() + "' --out '" + out + "'", 1},
      {"unwritable output", "print '" + document + "' --out '" + (folder_ / "no" / "out.prn").string() + "'", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Shlkit(c.arguments), c.exitCode) << Read(folder_ / "stderr");
    // The check runs after every case, so no failing run may create the output file, not even
    // partly.
    EXPECT_FALSE(fs::exists(out));
  }
}

TEST_F(ShlkitPrintTest, TooManyPagesEndsWithTheShellsMessage) {
  std::string text;
  // Forty pages of one character each; the run must exit 1 with the shell's message naming the
  // count 40 and write no output file.
  for (int i = 0; i < 40; ++i) text += "x^EP";
  const std::string document = Write("MANY.SHL", text + "\n");
  const fs::path out = folder_ / "many.prn";
  EXPECT_EQ(Shlkit("print '" + document + "' --out '" + out.string() + "'"), 1);
  EXPECT_NE(Read(folder_ / "stderr").find("SHELL ERROR : Too many TextPresenter() pages. --> 40"), std::string::npos);
  EXPECT_FALSE(fs::exists(out));
}

}  // namespace
