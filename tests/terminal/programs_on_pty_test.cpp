// start and txtview themselves on a pseudo-terminal, under the terminal types and locales users
// have: what reaches the terminal is checked byte by byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "tests/support/pty_run.h"

namespace {

// Every PC code in every colour: the background the shell paints behind its menu.
std::string AllCodesBackground() {
  std::string image(7, '\0');  // the header both programs skip
  for (int cell = 0; cell < 80 * 25; ++cell) {
    image.push_back(static_cast<char>(cell % 256));
    image.push_back(static_cast<char>((cell / 7) % 128));  // no blink: every foreground on every background
  }
  return image;
}

struct DataFolder {
  std::string path;
  DataFolder() {
    char pattern[] = "/tmp/programs_on_pty_XXXXXX";
    path = mkdtemp(pattern);
    Write("BKGND.SHL", AllCodesBackground());
    Write("MENU.SHL", "^CEMENU OF THE TEST\n\n1 quick\nESC leave^EP\n");
    for (const char* name : {"QUICK.SHL", "INSTRUCT.SHL", "PRODUCTS.SHL", "ORDER.SHL"}) Write(name, "^CEDOCUMENT^EP\n");
    Write("NAME.SHL", "GAME");
  }
  ~DataFolder() { std::filesystem::remove_all(path); }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path + "/" + name, std::ios::binary) << bytes;
  }
};

struct Environment {
  const char* term;       // null: unset
  const char* language;   // LANG; LC_ALL and LC_CTYPE are unset
  const char* localePath = nullptr;  // LOCPATH
};

// Runs `program` with `args` in `folder` on a pty; the child's environment as given.
PtyRun StartProgram(const std::string& folder, const Environment& environment, const std::vector<std::string>& argv) {
  return StartOnPty([&]() -> int {
    if (chdir(folder.c_str()) != 0) return 126;
    if (environment.term != nullptr)
      setenv("TERM", environment.term, 1);
    else
      unsetenv("TERM");
    setenv("LANG", environment.language, 1);
    unsetenv("LC_ALL");
    unsetenv("LC_CTYPE");
    if (environment.localePath != nullptr) setenv("LOCPATH", environment.localePath, 1);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    return 127;
  });
}

// The shell's menu over the background, then Ctrl-C: all it painted.
std::string MenuAsPainted(const DataFolder& folder, const Environment& environment) {
  PtyRun run = StartProgram(folder.path, environment, {START_PROGRAM});
  ReadUntil(run, "MENU");
  while (ReadSome(run, 300)) {
  }
  Type(run, "\x03");
  Finish(run);
  ExpectModesAsFound(run);
  ClosePty(run);
  return run.output;
}

// Only the sequences the renderer means may carry control bytes: CSI sequences and the
// switches into and out of the line-drawing set (ESC ( 0, ESC ( B).
void ExpectNoStrayControls(const std::string& output) {
  for (size_t at = 0; at < output.size(); ++at) {
    const auto byte = static_cast<uint8_t>(output[at]);
    if (byte == 0x1B) {
      ASSERT_LT(at + 2, output.size());
      if (output[at + 1] == '(') {
        EXPECT_TRUE(output[at + 2] == '0' || output[at + 2] == 'B') << "at " << at;
        at += 2;
      } else {
        ASSERT_EQ(output[at + 1], '[') << "at " << at;
      }
      continue;
    }
    if (byte == '\r' || byte == '\n') continue;  // the pty's line ends, before the first paint
    EXPECT_GE(byte, 0x20) << "control byte " << int{byte} << " at " << at;
  }
}

TEST(ProgramsOnPty, CLocaleGetsNoEightBitByte) {
  if (!PtyAvailable()) GTEST_SKIP() << "no pseudo-terminals on this machine";
  const DataFolder folder;
  const std::string output = MenuAsPainted(folder, {"xterm", "C"});
  ASSERT_NE(output.find("MENU OF THE TEST"), std::string::npos);
  for (size_t at = 0; at < output.size(); ++at)
    ASSERT_LT(static_cast<uint8_t>(output[at]), 0x80) << "8-bit byte at " << at;
  ExpectNoStrayControls(output);
  EXPECT_NE(output.find("\x1b(0"), std::string::npos) << "lines through xterm's line-drawing set";
}

TEST(ProgramsOnPty, Latin1LocaleGetsItsOwnLettersAndNoC1Byte) {
  if (!PtyAvailable()) GTEST_SKIP() << "no pseudo-terminals on this machine";
  const DataFolder folder;
  const std::string locales = folder.path + "/locales";
  const std::string build = "localedef -i en_US -f ISO-8859-1 '" + locales + "/en_US.ISO-8859-1' >/dev/null 2>&1";
  if (std::system(("mkdir -p '" + locales + "' && " + build).c_str()) != 0)
    GTEST_SKIP() << "localedef could not build an ISO-8859-1 locale";
  const std::string output = MenuAsPainted(folder, {"xterm", "en_US.ISO-8859-1", locales.c_str()});
  for (size_t at = 0; at < output.size(); ++at) {
    const auto byte = static_cast<uint8_t>(output[at]);
    ASSERT_FALSE(byte >= 0x80 && byte < 0xA0) << "C1 control " << int{byte} << " at " << at;
  }
  ExpectNoStrayControls(output);
  EXPECT_NE(output.find('\xE9'), std::string::npos) << "e acute (PC 82h) as Latin-1's own E9h";
}

// A locale's codeset with a conversion's suffix: the set is the one before "//", and the '?'
// that transliteration gives for a missing glyph never stands in for lines and blocks.
TEST(ProgramsOnPty, CodesetSuffixGivesNoQuestionMarks) {
  if (!PtyAvailable()) GTEST_SKIP() << "no pseudo-terminals on this machine";
  const DataFolder folder;
  const auto questionMarks = [](const std::string& output) { return std::count(output.begin(), output.end(), '?'); };
  const std::string plain = MenuAsPainted(folder, {"xterm", "C"});
  for (const char* language : {"en_US.ISO-8859-1//TRANSLIT", "C.ANSI_X3.4-1968//TRANSLIT"}) {
    SCOPED_TRACE(language);
    const std::string output = MenuAsPainted(folder, {"xterm", language});
    ASSERT_NE(output.find("MENU OF THE TEST"), std::string::npos);
    EXPECT_LE(questionMarks(output), questionMarks(plain)) << "no more than the C locale's stand-ins and sequences";
    ExpectNoStrayControls(output);
  }
}

// The xterm entry nearest each VGA colour, worked out by hand from the palette's cube and greys.
const int kNearestEntry[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};

TEST(ProgramsOnPty, Xterm256ColourGetsTheNearestPaletteEntries) {
  if (!PtyAvailable()) GTEST_SKIP() << "no pseudo-terminals on this machine";
  const DataFolder folder;
  const std::string output = MenuAsPainted(folder, {"xterm-256color", "C.UTF-8"});
  std::set<int> foregrounds;
  std::set<int> backgrounds;
  for (size_t at = output.find("\x1b["); at != std::string::npos; at = output.find("\x1b[", at + 1)) {
    const size_t end = output.find_first_of("ABCDEFGHJKlmhsu", at + 2);
    if (end == std::string::npos || output[end] != 'm') continue;
    std::vector<int> n;
    for (size_t p = at + 2; p < end; ++p) {
      if (p == at + 2 || output[p - 1] == ';') n.push_back(0);
      if (output[p] != ';') n.back() = n.back() * 10 + (output[p] - '0');
    }
    for (size_t i = 0; i < n.size(); ++i) {
      if (n[i] == 38 || n[i] == 48) {
        ASSERT_LT(i + 2, n.size());
        ASSERT_EQ(n[i + 1], 5) << "a 256-colour entry, not " << n[i + 1];
        (n[i] == 38 ? foregrounds : backgrounds).insert(n[i + 2]);
        i += 2;
      } else {
        EXPECT_TRUE(n[i] == 0 || n[i] == 5 || n[i] == 7 || n[i] == 25) << "SGR " << n[i];
      }
    }
  }
  EXPECT_EQ(foregrounds, std::set<int>(kNearestEntry, kNearestEntry + 16)) << "the background has every colour";
  EXPECT_EQ(backgrounds, std::set<int>(kNearestEntry, kNearestEntry + 8));
  EXPECT_EQ(backgrounds.count(130), 1u) << "brown";
}

struct DumbCase {
  const char* name;
  const char* term;  // null: unset
  std::vector<std::string> args;
  const char* says;
  int exitCode;
};

TEST(ProgramsOnPty, DumbTerminalGetsOneLineAndNoEscape) {
  if (!PtyAvailable()) GTEST_SKIP() << "no pseudo-terminals on this machine";
  const DataFolder folder;
  const std::string library = std::string(SHELL_VECTORS_DIR) + "/vlib/LAST.SHL";
  const std::vector<DumbCase> cases = {
      {"start", "dumb", {START_PROGRAM}, "start: this terminal (TERM=dumb) cannot show the screen; run it in a terminal emulator\r\n", 0},
      {"start, TERM unset", nullptr, {START_PROGRAM}, "start: this terminal (TERM unset) cannot show the screen", 0},
      {"start /VER", "dumb", {START_PROGRAM, "/VER"}, "Version ", 0},
      {"start /?", "dumb", {START_PROGRAM, "/?"}, "/?   - this help\r\n", 0},
      {"txtview usage", "dumb", {TXTVIEW_PROGRAM}, "usage : TXTVIEW libname Filename\r\n", 1},
      {"txtview /VER", "dumb", {TXTVIEW_PROGRAM, "/VER"}, "Version Number", 0},
      {"txtview screen", "dumb", {TXTVIEW_PROGRAM, library, "ENDSCN.SCN"}, "txtview: this terminal (TERM=dumb) cannot show", 1},
  };
  for (const DumbCase& c : cases) {
    SCOPED_TRACE(c.name);
    PtyRun run = StartProgram(folder.path, {c.term, "C.UTF-8"}, c.args);
    const int status = Finish(run);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.exitCode) << status;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find('\x1b'), std::string::npos) << run.output;
    ExpectModesAsFound(run);
    ClosePty(run);
  }
}


// What the next program finds when the shell hands over: a game (any program of its own) gets
// the cursor shown before its first byte, since it may never show it itself and a hidden cursor
// would outlive it; our viewer takes the screen as the shell left it and is sent nothing more.
struct HandOverCase {
  const char* name;
  const char* program;  // the file in the data folder
  const char* keys;     // what starts it from the menu
  bool cursorShown;
};

void PrintTo(const HandOverCase& c, std::ostream* out) { *out << c.name; }

class HandOver : public ::testing::TestWithParam<HandOverCase> {};

TEST_P(HandOver, CursorShownOnlyForTheGame) {
  if (!PtyAvailable()) GTEST_SKIP() << "no pseudo-terminals on this machine";
  const HandOverCase& c = GetParam();
  const DataFolder folder;
  folder.Write("MENU.SHL", "^CEMENU OF THE TEST\n\n5 play\nESC leave^EP\n");
  folder.Write(c.program, "#!/bin/sh\nprintf 'FIRST BYTE OF THE NEXT PROGRAM'\n");
  chmod((folder.path + "/" + c.program).c_str(), 0755);
  PtyRun run = StartProgram(folder.path, {"xterm", "C.UTF-8"}, {START_PROGRAM});
  ASSERT_TRUE(ReadUntil(run, "MENU OF THE TEST"));
  Type(run, c.keys);
  ASSERT_TRUE(ReadUntil(run, "FIRST BYTE OF THE NEXT PROGRAM")) << run.output;
  Finish(run);
  const std::string before = run.output.substr(0, run.output.find("FIRST BYTE OF THE NEXT PROGRAM"));
  const size_t hidden = before.rfind("\x1b[?25l");
  ASSERT_NE(hidden, std::string::npos) << "the menu hides the cursor";
  const size_t shown = before.find("\x1b[?25h", hidden);
  EXPECT_EQ(shown != std::string::npos, c.cursorShown) << before.substr(hidden);
  // Either way the menu stays on the screen: nothing clears it.
  EXPECT_EQ(before.find("\x1b[2J", hidden), std::string::npos) << before.substr(hidden);
  ExpectModesAsFound(run);
  ClosePty(run);
}

INSTANTIATE_TEST_SUITE_P(Table, HandOver,
                         ::testing::Values(HandOverCase{"Game", "GAME.EXE", "5", true},
                                           HandOverCase{"Viewer", "TXTVIEW.EXE", "\x1b", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
