// start on a pseudo-terminal in a data folder whose game is a DOS program: the game runs on the
// DOS machine (dosbox, headless through SDL's dummy drivers) with the user's arguments and the
// two switches as its command tail, and the terminal's modes are as they were around it. A
// start the DOS machine would misread ends with the shell's message and one line saying why.
#include <gtest/gtest.h>

#include <cctype>
#include <csignal>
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
  // The file `name`; TAIL.TXT in whatever letter case the DOS machine gave its name.
  bool Read(const std::string& name, std::string& bytes) const {
    for (const std::string& candidate : {name, name == "TAIL.TXT" ? std::string("tail.txt") : name}) {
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

// A game named after a DOS device would have DOS open the device instead of the file (the
// DOS machine hangs on CON and LPT1, ends at once on NUL and AUX): refused before the terminal
// is given back, with the emulator, a stand-in here that notes its start, never started.
struct DeviceCase {
  std::string name;
  bool dosProgram;  // else a native program of that name, which starts as any other
};

void PrintTo(const DeviceCase& c, std::ostream* out) { *out << c.name; }

std::vector<DeviceCase> DeviceCases() {
  std::vector<std::string> devices = {"CON", "PRN", "AUX", "NUL", "CLOCK$"};
  for (char digit = '1'; digit <= '9'; ++digit) {
    devices.push_back(std::string("COM") + digit);
    devices.push_back(std::string("LPT") + digit);
  }
  std::vector<DeviceCase> cases;
  for (const std::string& device : devices) {
    std::string lower = device;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    cases.push_back({device, true});
    cases.push_back({lower, true});
  }
  cases.push_back({"CON", false});
  cases.push_back({"lpt1", false});
  return cases;
}

class DosDeviceGame : public ::testing::TestWithParam<DeviceCase> {};

TEST_P(DosDeviceGame, IsRefusedAndTheEmulatorNeverStarts) {
  if (!PtyAvailable()) GTEST_SKIP() << "no pseudo-terminals on this machine";
  const DeviceCase& c = GetParam();
  const DataFolder folder;
  folder.Write("NAME.SHL", c.name);
  const std::string program = c.name + ".EXE";
  if (c.dosProgram) {
    folder.Write(program, TailWritingMzProgram());
  } else {
    folder.Write(program, "#!/bin/sh\n: > native.started\n");
    chmod((folder.path + "/" + program).c_str(), 0755);
  }
  // The stand-in emulator notes that it was started, with its pid, and ends.
  mkdir((folder.path + "/machine").c_str(), 0755);
  folder.Write("machine/dosbox", "#!/bin/sh\necho $$ > \"$(dirname \"$0\")/started\"\n");
  chmod((folder.path + "/machine/dosbox").c_str(), 0755);
  const std::string path = folder.path + "/machine:/usr/bin:/bin";
  PtyRun run = StartShell(folder, {}, {{"PATH", path.c_str()}});
  ASSERT_TRUE(ReadUntil(run, "MENU OF THE TEST"));
  Type(run, "5");
  const int status = Finish(run, kDosMachinePatienceMs);
  std::string started;
  const bool emulatorStarted = folder.Read("machine/started", started);
  if (emulatorStarted) kill(std::atoi(started.c_str()), SIGKILL);  // whatever it left running
  EXPECT_FALSE(emulatorStarted) << "the DOS machine was started for " << program;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  if (c.dosProgram) {
    EXPECT_NE(run.output.find("SHELL ERROR : Couldn't find executable " + program), std::string::npos) << run.output;
    std::string device = c.name;
    for (char& ch : device) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    const std::string why =
        program + " is a DOS program, but DOS takes its name for the device " + device + " and would not run the file";
    EXPECT_NE(run.output.find(why.substr(0, 80)), std::string::npos) << run.output;
  } else {
    std::string ran;
    EXPECT_TRUE(folder.Read("native.started", ran)) << run.output;
  }
  ExpectModesAsFound(run);
  ClosePty(run);
}

INSTANTIATE_TEST_SUITE_P(Table, DosDeviceGame, ::testing::ValuesIn(DeviceCases()), [](const auto& info) {
  std::string name = (info.param.dosProgram ? "Dos_" : "Native_") + info.param.name;
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '_') ch = '_';
  return name + "_" + std::to_string(info.index);
});

// The DOS machine runs in the data folder, where it would read a dosbox.conf of the folder's
// own (serial ports, a modem, mounts): only the user's settings are read, as strace shows.
TEST(DosMachineSettings, NoneAreReadFromTheDataFolder) {
  if (!PtyAvailable()) GTEST_SKIP() << "no pseudo-terminals on this machine";
  if (!DosMachineInstalled()) GTEST_SKIP() << "dosbox is not installed (scripts/install-deps.sh test)";
  if (std::system("command -v strace >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "strace is not installed (scripts/install-deps.sh test)";
  const DataFolder folder;
  folder.Write("GAME.EXE", TailWritingMzProgram());
  folder.Write("dosbox.conf", "[serial]\nserial1=modem listenport:2323\n[autoexec]\nMOUNT D /\n");
  const std::string trace = folder.path + "/opened.trace";
  const std::string config = folder.path + "/config";
  PtyRun run = StartOnPty([&]() -> int {
    if (chdir(folder.path.c_str()) != 0) return 126;
    setenv("HOME", folder.path.c_str(), 1);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    execlp("strace", "strace", "-f", "-qq", "-e", "trace=open,openat,openat2,creat", "-o", trace.c_str(),
           START_PROGRAM, static_cast<char*>(nullptr));
    return 127;
  });
  ASSERT_TRUE(ReadUntil(run, "MENU OF THE TEST"));
  Type(run, "5");
  Finish(run, kDosMachinePatienceMs);
  std::string tail;
  ASSERT_TRUE(folder.Read("TAIL.TXT", tail)) << "the DOS program did not run; the terminal showed:\n" << run.output;
  std::ifstream in(trace);
  ASSERT_TRUE(in) << "strace wrote no trace";
  bool userSettings = false;
  for (std::string line; std::getline(in, line);) {
    EXPECT_EQ(line.find("dosbox.conf\""), std::string::npos) << line;
    if (line.find(folder.path + "/.dosbox/") != std::string::npos) userSettings = true;
  }
  EXPECT_TRUE(userSettings) << "the user's own settings were not read";
  ExpectModesAsFound(run);
  ClosePty(run);
}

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
