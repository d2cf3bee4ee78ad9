// Where the DOS machine's own output goes, and how standard output and error are pointed there
// and put back when the start fails.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/dos_log.h"

namespace {

namespace fs = std::filesystem;

// A path is given only for an absolute XDG_STATE_HOME, or otherwise an absolute HOME. The empty
// string stands for no log.
TEST(DosMachineLog, PlaceFromTheEnvironment) {
  const struct {
    const char* name;
    const char* stateHome;
    const char* home;
    std::string path;
  } cases[] = {
      {"XDG_STATE_HOME", "/state", "/home/u", "/state/textshell/dosbox.log"},
      {"HOME without XDG_STATE_HOME", nullptr, "/home/u", "/home/u/.local/state/textshell/dosbox.log"},
      {"an empty XDG_STATE_HOME counts as unset", "", "/home/u", "/home/u/.local/state/textshell/dosbox.log"},
      {"so does a relative one", "state", "/home/u", "/home/u/.local/state/textshell/dosbox.log"},
      {"neither: no log", nullptr, nullptr, ""},
      {"a relative HOME: no log", nullptr, "home", ""},
  };
  // The cases pass the variables' values in directly, so the test never touches the real
  // environment.
  for (const auto& c : cases) EXPECT_EQ(DosMachineLogPath(c.stateHome, c.home), c.path) << c.name;
}

// Reads the file as raw bytes. A missing file gives an empty string.
std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class PointOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp rewrites the X's in pattern, and folder_ is constructed from the result as a copy,
    // so the local array may go out of scope.
    char pattern[] = "/tmp/dos_log_XXXXXX";
    folder_ = mkdtemp(pattern);
    // Standard output and error go to a file of the test's own while it points them elsewhere.
    keptOut_ = dup(STDOUT_FILENO);
    keptErr_ = dup(STDERR_FILENO);
    // The "before" file takes both streams. The original descriptor is closed after the two dup2
    // calls because those keep the file open.
    const int before = open((folder_ / "before").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(before, STDOUT_FILENO);
    dup2(before, STDERR_FILENO);
    close(before);
  }
  // The streams are restored before the folder is removed, so nothing is left writing into a
  // deleted file.
  void TearDown() override {
    dup2(keptOut_, STDOUT_FILENO);
    dup2(keptErr_, STDERR_FILENO);
    close(keptOut_);
    close(keptErr_);
    fs::remove_all(folder_);
  }
  // Each text is written to both streams, so every file that receives them holds it twice.
  static void Say(const std::string& text) {
    ASSERT_EQ(write(STDOUT_FILENO, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ASSERT_EQ(write(STDERR_FILENO, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }

  fs::path folder_;
  int keptOut_ = -1;
  int keptErr_ = -1;
};

TEST_F(PointOutput, TheLogIsMadeAnewAndPutBackAfterwards) {
  const fs::path log = folder_ / "state" / "textshell" / "dosbox.log";
  SavedOutput saved;
  ASSERT_TRUE(PointOutputAt(log, saved)) << "its folders are made";
  Say("first start\n");
  PutOutputBack(saved);
  ASSERT_TRUE(PointOutputAt(log, saved));
  Say("second start\n");
  PutOutputBack(saved);
  Say("back\n");
  // Only "second start" remains, twice, because the second PointOutputAt truncates the log and
  // both streams pointed there.
  EXPECT_EQ(ReadWhole(log), "second start\nsecond start\n") << "replaced at each start";
  EXPECT_EQ(ReadWhole(folder_ / "before"), "back\nback\n");
  // The folders PointOutputAt creates must be readable, writable and searchable by the owner alone
  // (0700).
  EXPECT_EQ(fs::status(folder_ / "state" / "textshell").permissions() & fs::perms::all, fs::perms::owner_all);
}

// With a symbolic link where the log would go, PointOutputAt refuses. Output keeps going to
// "before" and the link's target is never created.
TEST_F(PointOutput, NotThroughALinkInTheLogsPlace) {
  fs::create_directories(folder_ / "textshell");
  const fs::path log = folder_ / "textshell" / "dosbox.log";
  fs::create_symlink(folder_ / "elsewhere", log);
  SavedOutput saved;
  EXPECT_FALSE(PointOutputAt(log, saved));
  Say("still here\n");
  EXPECT_FALSE(fs::exists(folder_ / "elsewhere"));
  EXPECT_EQ(ReadWhole(folder_ / "before"), "still here\nstill here\n");
}

}  // namespace
