// What shlkit's OUT may name besides a plain new file: standard output, a link, a FIFO, a name
// that leaves no room for a suffix, a write that fails. Each row converts one short text to
// OUT and says what the folder holds afterwards; no row may leave a temporary file behind.
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "tests/malformed/malformed_support.h"

namespace {

namespace fs = std::filesystem;

// The text every successful row expects OUT to hold: in.txt is written as "hello\n" and convert
// turns its line end into CR LF.
const std::string kConverted = "hello\r\n";

// Keeps only the permission, set-id and sticky bits (07777) so rows can compare against 0640 or
// 0600. A path stat cannot reach gives 0. stat follows links, so a link yields its target's mode.
unsigned ModeOf(const std::string& path) {
  struct stat facts {};
  return stat(path.c_str(), &facts) == 0 ? facts.st_mode & 07777 : 0;
}

// Each row works in four steps: before builds what OUT names, out is passed as OUT, limits
// constrain the child, and after inspects the folder. before may be null, but after is called for
// every row.
struct TargetRow {
  const char* name;
  std::function<void(const std::string& folder)> before;  // makes what OUT names
  std::string out;
  std::string stdoutFile;  // standard output appended to this file of the folder, when set
  ChildLimits limits;
  int exitCode;
  std::function<void(const CaseFolder& folder)> after;
};

// A 250-character name plus any prefix or suffix such as ".shlkit-" would exceed the 255-byte name
// limit of common file systems, so that row expects the name itself to be written.
std::vector<TargetRow> Rows() {
  const std::string longName(250, 'n');
  ChildLimits tinyFiles;
  // A three-byte file size limit is below the seven bytes of kConverted, so the rows using it
  // expect the write to fail with exit code 1.
  tinyFiles.fileSize = 3;
  return {
      {"- is standard output, appended to", [](const std::string& f) { WriteFile(f + "/log", "old\n"); }, "-", "log",
       {}, 0,
       [](const CaseFolder& f) {
         // The old line stays ahead of the converted text, because "-" appends to log rather than
         // making a file named "-".
         EXPECT_EQ(ReadCaseFile(f, "log"), "old\n" + kConverted);
         EXPECT_FALSE(fs::exists(f.path + "/-"));
       }},
      {"./- names a file", nullptr, "./-", "", {}, 0,
       [](const CaseFolder& f) { EXPECT_EQ(ReadCaseFile(f, "-"), kConverted); }},
      {"link to a file: the target replaced, its mode kept, the link kept",
       [](const std::string& f) {
         // The link is relative, so it resolves inside the case folder. The 0640 mode is set so
         // the row can check that replacing the target keeps it.
         WriteFile(f + "/real", "old");
         chmod((f + "/real").c_str(), 0640);
         fs::create_symlink("real", f + "/link");
       },
       "link", "", {}, 0,
       [](const CaseFolder& f) {
         // The link itself must survive the write and not be replaced by a regular file.
         EXPECT_TRUE(fs::is_symlink(f.path + "/link"));
         EXPECT_EQ(ReadCaseFile(f, "real"), kConverted);
         EXPECT_EQ(ModeOf(f.path + "/real"), 0640u);
       }},
      {"link to a missing file: the file made through it",
       [](const std::string& f) { fs::create_symlink("made", f + "/link"); }, "link", "", {}, 0,
       [](const CaseFolder& f) {
         // The dangling link's target "made" comes into being only through the link.
         EXPECT_TRUE(fs::is_symlink(f.path + "/link"));
         EXPECT_EQ(ReadCaseFile(f, "made"), kConverted);
       }},
      {"FIFO written straight, still a FIFO", [](const std::string& f) { mkfifo((f + "/fifo").c_str(), 0600); },
       "fifo", "", {}, 0, [](const CaseFolder& f) { EXPECT_TRUE(fs::is_fifo(f.path + "/fifo")); }},
      {"name too long for any suffix", nullptr, longName, "", {}, 0,
       [longName](const CaseFolder& f) { EXPECT_EQ(ReadCaseFile(f, longName), kConverted); }},
      {"existing file of mode 600 keeps it", [](const std::string& f) {
         // 0600 is set explicitly so the row checks that an existing mode is carried over,
         // whatever the umask would give.
         WriteFile(f + "/own", "old");
         chmod((f + "/own").c_str(), 0600);
       },
       "own", "", {}, 0,
       [](const CaseFolder& f) {
         EXPECT_EQ(ReadCaseFile(f, "own"), kConverted);
         EXPECT_EQ(ModeOf(f.path + "/own"), 0600u);
       }},
      {"write that fails leaves the old file", [](const std::string& f) { WriteFile(f + "/own", "old"); }, "own", "",
       tinyFiles, 1, [](const CaseFolder& f) { EXPECT_EQ(ReadCaseFile(f, "own"), "old"); }},
      {"write that fails leaves no new file", nullptr, "new", "", tinyFiles, 1,
       [](const CaseFolder& f) { EXPECT_FALSE(fs::exists(f.path + "/new")); }},
      {"folder that does not exist", nullptr, "nowhere/out", "", {}, 1,
       [](const CaseFolder& f) { EXPECT_FALSE(fs::exists(f.path + "/nowhere")); }},
  };
}

// Every row runs in a fresh CaseFolder with in.txt as input, so no row sees another's files.
TEST(ShlkitOutputs, EachTargetIsWrittenAsItsKindWants) {
  for (const TargetRow& row : Rows()) {
    SCOPED_TRACE(row.name);
    CaseFolder folder;
    // An empty path means the folder could not be made, and every later step would act on the
    // wrong place.
    ASSERT_FALSE(folder.path.empty());
    WriteCaseFile(folder, "in.txt", "hello\n");
    if (row.before) row.before(folder.path);
    // A FIFO's reader is there before shlkit opens it; the pipe holds the few bytes.
    int fifoReader = -1;
    // A reader is opened only when before made a FIFO at OUT. O_NONBLOCK lets open return with no
    // writer present; without it, the open for reading would block.
    if (fs::is_fifo(folder.path + "/" + row.out))
      fifoReader = open((folder.path + "/" + row.out).c_str(), O_RDONLY | O_NONBLOCK);
    // The child runs "convert in.txt OUT" with the row's limits, and its standard output goes to
    // stdoutFile when that is set.
    const ChildRun run = RunShlkit(folder, {"convert", "in.txt", row.out}, row.limits, row.stdoutFile);
    EXPECT_EQ(run.exitCode, row.exitCode) << run.err;
    // A failed or empty read yields an empty string, so the comparison fails rather than reading
    // past the bytes received.
    if (fifoReader >= 0) {
      char got[64] = {};
      const ssize_t read_ = read(fifoReader, got, sizeof got);
      close(fifoReader);
      EXPECT_EQ(std::string(got, read_ > 0 ? static_cast<size_t>(read_) : 0), kConverted);
    }
    row.after(folder);
    // rfind with position 0 tests for a ".shlkit-" prefix, and any entry with that prefix is a
    // leftover temporary file.
    for (const auto& entry : fs::directory_iterator(folder.path))
      EXPECT_EQ(entry.path().filename().string().rfind(".shlkit-", 0), std::string::npos) << entry.path();
  }
}

}  // namespace
