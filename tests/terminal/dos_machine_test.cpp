// start on a pseudo-terminal in a data folder whose game is a DOS program: the game runs on the
// DOS machine (dosbox, headless through SDL's dummy drivers) with the user's arguments and the
// two switches as its command tail, and the terminal's modes are as they were around it. A
// start the DOS machine would misread ends with the shell's message and one line saying why.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "tests/support/dos_programs.h"
#include "tests/support/pty_run.h"

namespace {

// The DOS machine starts in well under a second, but two busy cores can stretch that a lot.
constexpr int kDosMachinePatienceMs = 60000;

bool DosMachineInstalled() { return std::system("command -v dosbox >/dev/null 2>&1") == 0; }

struct DataFolder {
  std::string path;
  DataFolder() {
    char pattern[] = "/tmp/dos_machine_XXXXXX";
    path = mkdtemp(pattern);
    Write("BKGND.SHL", std::string(7 + 4000, '\x17'));
    Write("MENU.SHL", "^CEMENU OF THE TEST\n\n5 play\nESC leave^EP\n");
    for (const char* name : {"QUICK.SHL", "INSTRUCT.SHL", "PRODUCTS.SHL", "ORDER.SHL"}) Write(name, "^CEDOCUMENT^EP\n");
    Write("NAME.SHL", "GAME");
  }
  ~DataFolder() { std::filesystem::remove_all(path); }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path + "/" + name, std::ios::binary) << bytes;
  }
  // The file DOS wrote, in whatever letter case the DOS machine gave its name.
  bool Read(const std::string& name, std::string& bytes) const {
    for (const std::string& candidate : {name, std::string("tail.txt")}) {
      std::ifstream in(path + "/" + candidate, std::ios::binary);
      if (!in) continue;
      std::ostringstream all;
      all << in.rdbuf();
      bytes = all.str();
      return true;
    }
    return false;
  }
};

// What the run's environment changes: null unsets.
struct Setting {
  const char* name;
  const char* value;
};

// start, from the folder of the built programs, in `folder` with a headless DOS machine whose
// settings land in the folder; `changes` applied last.
PtyRun StartShell(const DataFolder& folder, const std::vector<std::string>& args, const std::vector<Setting>& changes) {
  return StartOnPty([&]() -> int {
    if (chdir(folder.path.c_str()) != 0) return 126;
    setenv("HOME", folder.path.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    for (const Setting& change : changes) {
      if (change.value != nullptr) setenv(change.name, change.value, 1);
      else unsetenv(change.name);
    }
    std::vector<std::string> argv = {START_PROGRAM};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> pointers;
    for (const std::string& arg : argv) pointers.push_back(const_cast<char*>(arg.c_str()));
    pointers.push_back(nullptr);
    execv(pointers[0], pointers.data());
    return 127;
  });
}

struct GameCase {
  const char* name;
  std::string program;
  std::vector<std::string> args;
  std::string tail;
};

void PrintTo(const GameCase& c, std::ostream* out) { *out << c.name; }

class DosGame : public ::testing::TestWithParam<GameCase> {};

TEST_P(DosGame, RunsOnTheDosMachineWithTheShellsTail) {
  if (!PtyAvailable()) GTEST_SKIP() << "no pseudo-terminals on this machine";
  if (!DosMachineInstalled()) GTEST_SKIP() << "dosbox is not installed (scripts/install-deps.sh test)";
  const GameCase& c = GetParam();
  const DataFolder folder;
  folder.Write("GAME.EXE", c.program);
  chmod((folder.path + "/GAME.EXE").c_str(), 0644);  // as copied from DOS media: no execute bit
  PtyRun run = StartShell(folder, c.args, {});
  ASSERT_TRUE(ReadUntil(run, "MENU OF THE TEST"));
  Type(run, "5");
  const int status = Finish(run, kDosMachinePatienceMs);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  std::string tail;
  ASSERT_TRUE(folder.Read("TAIL.TXT", tail)) << "the DOS program did not run; the terminal showed:\n" << run.output;
  EXPECT_EQ(tail, c.tail);
  // The DOS machine draws in a window of its own: the terminal is left with its cursor shown.
  const size_t hidden = run.output.rfind("\x1b[?25l");
  const size_t shown = run.output.rfind("\x1b[?25h");
  ASSERT_NE(hidden, std::string::npos) << "the menu hides the cursor";
  EXPECT_TRUE(shown != std::string::npos && shown > hidden) << run.output;
  ExpectModesAsFound(run);
  ClosePty(run);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DosGame,
    ::testing::Values(GameCase{"MzExeWithoutArguments", TailWritingMzProgram(), {}, " /DETOUR /NODR"},
                      GameCase{"MzExeWithArguments", TailWritingMzProgram(), {"-x", "two words", "Lower"},
                               " -x two words Lower /DETOUR /NODR"},
                      GameCase{"ComImageNamedExe", TailWritingComImage(), {"level=3", "\"quoted\""},
                               " level=3 \"quoted\" /DETOUR /NODR"}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusalCase {
  const char* name;
  std::vector<std::string> args;
  std::vector<Setting> changes;
  std::string why;
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class DosGameRefused : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(DosGameRefused, EndsWithTheMessageAndWhyAndStartsNothing) {
  if (!PtyAvailable()) GTEST_SKIP() << "no pseudo-terminals on this machine";
  const RefusalCase& c = GetParam();
  const DataFolder folder;
  folder.Write("GAME.EXE", TailWritingMzProgram());
  PtyRun run = StartShell(folder, c.args, c.changes);
  ASSERT_TRUE(ReadUntil(run, "MENU OF THE TEST"));
  Type(run, "5");
  const int status = Finish(run, kDosMachinePatienceMs);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_NE(run.output.find("SHELL ERROR : Couldn't find executable GAME.EXE"), std::string::npos) << run.output;
  // The reason starts on the row below the message; a long one wraps at column 80.
  EXPECT_NE(run.output.find(c.why.substr(0, 80)), std::string::npos) << run.output;
  std::string tail;
  EXPECT_FALSE(folder.Read("TAIL.TXT", tail)) << "the DOS program ran with " << tail;
  struct stat settings;
  EXPECT_NE(stat((folder.path + "/.dosbox").c_str(), &settings), 0) << "the DOS machine was started";
  ExpectModesAsFound(run);
  ClosePty(run);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DosGameRefused,
    ::testing::Values(
        RefusalCase{"RedirectionIntoTheDataFolder", {"x>MENU.SHL"}, {},
                    "GAME.EXE is a DOS program, and the argument \"x>MENU.SHL\" holds '>', which the DOS machine's "
                    "command line would act on"},
        RefusalCase{"TailTooLong", {std::string(120, 'a')}, {},
                    "GAME.EXE is a DOS program, and its command tail is 135 characters; DOS takes at most 126"},
        RefusalCase{"NoEmulatorOnPath", {}, {{"PATH", "/nonexistent"}},
                    "GAME.EXE is a DOS program, and no DOS machine is installed: install the dosbox package"},
        RefusalCase{"NoDisplay", {}, {{"SDL_VIDEODRIVER", nullptr}},
                    "GAME.EXE is a DOS program, and the DOS machine has no display: neither DISPLAY nor "
                    "WAYLAND_DISPLAY is set"}),
    [](const auto& info) { return std::string(info.param.name); });

// A closing-screen viewer that is a DOS program gives way to our own txtview beside start: here
// it finds no library and says so as our viewer does, where the DOS machine would have run.
TEST(DosViewer, OurOwnTxtviewRunsInstead) {
  if (!PtyAvailable()) GTEST_SKIP() << "no pseudo-terminals on this machine";
  const DataFolder folder;
  folder.Write("TXTVIEW.EXE", TailWritingMzProgram());
  PtyRun run = StartShell(folder, {}, {});
  ASSERT_TRUE(ReadUntil(run, "MENU OF THE TEST"));
  Type(run, "\x1b");
  const int status = Finish(run, kDosMachinePatienceMs);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  EXPECT_NE(run.output.find("TXTVIEW ERROR : Error openning file."), std::string::npos) << run.output;
  std::string tail;
  EXPECT_FALSE(folder.Read("TAIL.TXT", tail));
  ExpectModesAsFound(run);
  ClosePty(run);
}

}  // namespace
