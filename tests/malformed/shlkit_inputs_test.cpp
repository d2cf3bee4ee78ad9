// Inputs that shlkit must not wait on or read for ever: data files that are no regular file,
// and inputs beyond a command's bound. Each row runs shlkit with a time limit.
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "tests/malformed/malformed_support.h"

namespace {

struct OddInputRow {
  const char* name;
  OddKind kind;
  std::vector<std::string> args;  // run in a folder whose MENU.SHL is the odd file
  std::string said;               // on standard output
};

TEST(ShlkitInputs, CheckReportsADataFileThatIsNoRegularFileAtOnce) {
  const std::string message = "not a regular file: the shell stops with \"SHELL ERROR : Can't load file MENU.SHL.\"";
  const std::vector<OddInputRow> rows = {
      {"FIFO in a folder", OddKind::Fifo, {"check", "."}, "./MENU.SHL: error: " + message},
      {"FIFO named", OddKind::Fifo, {"check", "MENU.SHL"}, "MENU.SHL: error: " + message},
      {"link to a terminal in a folder", OddKind::TerminalLink, {"check", "."}, "./MENU.SHL: error: " + message},
      {"link to a terminal named", OddKind::TerminalLink, {"check", "MENU.SHL"}, "MENU.SHL: error: " + message},
  };
  for (const OddInputRow& row : rows) {
    SCOPED_TRACE(row.name);
    CaseFolder folder;
    const OddFile odd(folder, "MENU.SHL", row.kind);
    ChildLimits limits;
    limits.seconds = 20;
    const ChildRun run = RunShlkit(folder, row.args, limits);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.out.find(row.said + "\n"), std::string::npos) << run.out;
  }
}

}  // namespace

namespace {

// The address space of a run that reads an input: enough for shlkit, far too little for a
// whole 3 GB input. Sanitizers reserve far more address space than they use, so they run
// without it.
ChildLimits BoundedRun() {
  ChildLimits limits;
  limits.seconds = 20;
#if !defined(__SANITIZE_ADDRESS__)
  limits.addressSpace = 512ull << 20;
#endif
  return limits;
}

struct BoundRow {
  const char* name;
  std::vector<std::string> args;  // IN is "big"
  std::string said;               // on standard error
};

std::vector<BoundRow> BoundRows() {
  return {
      {"convert", {"convert", "big", "out"}, "big: more than the 196605 bytes that this command reads"},
      {"screen from-ansi", {"screen", "from-ansi", "big", "out"}, "big: more than the 1048576 bytes that this command reads"},
      {"screen from-text", {"screen", "from-text", "big", "out"}, "big: more than the 1048576 bytes that this command reads"},
      {"lib list", {"lib", "list", "big"}, "big: more than the 16777216 bytes that this command reads"},
      {"pack", {"pack", "big", "out"}, "big: more than the 65535 bytes that this command reads"},
  };
}

// A sparse file of 3 GB is refused by its length, before a byte of it is read.
TEST(ShlkitInputs, AnInputPastItsBoundIsRefusedAtOnce) {
  for (const BoundRow& row : BoundRows()) {
    SCOPED_TRACE(row.name);
    CaseFolder folder;
    ASSERT_EQ(truncate(WriteCaseFile(folder, "big", "").c_str(), 3ll << 30), 0);
    const ChildRun run = RunShlkit(folder, row.args, BoundedRun());
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find(row.said), std::string::npos) << run.err;
    EXPECT_EQ(ReadCaseFile(folder, "out"), "");
  }
}

// An input that never ends (a FIFO fed without end) is read only up to the bound.
TEST(ShlkitInputs, AnEndlessInputIsReadOnlyUpToItsBound) {
  for (const BoundRow& row : BoundRows()) {
    if (row.args[0] == "pack") continue;  // data files are regular files only
    SCOPED_TRACE(row.name);
    CaseFolder folder;
    const OddFile fifo(folder, "big", OddKind::Fifo);
    const std::string path = folder.path + "/big";
    const pid_t writer = fork();
    if (writer == 0) {
      alarm(30);
      const int fd = open(path.c_str(), O_WRONLY);
      const std::string zeros(65536, '\0');
      while (fd >= 0 && write(fd, zeros.data(), zeros.size()) > 0) {
      }
      _exit(0);
    }
    ASSERT_GT(writer, 0);
    const ChildRun run = RunShlkit(folder, row.args, BoundedRun());
    kill(writer, SIGKILL);
    waitpid(writer, nullptr, 0);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find(row.said), std::string::npos) << run.err;
  }
}

}  // namespace

namespace {

struct LoadErrorRow {
  const char* name;
  std::vector<std::string> args;
  std::string said;  // the whole of standard error
};

// A file that the shell's loader stops on is named in the one line that says so, and nothing
// is written.
TEST(ShlkitInputs, EveryLoadErrorNamesItsFile) {
  const std::string unknownType = std::string("CMP1\x01\x00", 6) + std::string("\x05\x00\x00\x00\x05\x00\x00\x00", 8) + "hello";
  const std::vector<LoadErrorRow> rows = {
      {"an unknown CMP1 type", {"unpack", "odd.shl", "out.txt"},
       "shlkit: odd.shl: BLoad() - Unrecognized/Supported compression\n"},
      {"an empty member of a library", {"lib", "create", "out.txt", "A=empty.shl", "B=text.shl"},
       "shlkit: empty.shl: Can't get memory!\n"},
      {"a document of 70,000 bytes", {"render", "big.shl", "--out", "out.txt"},
       "shlkit: big.shl: more than the 65535 bytes that this command reads\n"},
      {"a run too long for the presenter", {"render", "long.shl", "--out", "out.txt"},
       "shlkit: long.shl: SHELL ERROR : Print buffer string too long!\n"},
  };
  for (const LoadErrorRow& row : rows) {
    SCOPED_TRACE(row.name);
    CaseFolder folder;
    WriteCaseFile(folder, "odd.shl", unknownType);
    WriteCaseFile(folder, "empty.shl", "");
    WriteCaseFile(folder, "text.shl", "text\r\n");
    WriteCaseFile(folder, "big.shl", std::string(70000, 'x'));
    WriteCaseFile(folder, "long.shl", "^CE" + std::string(300, 'y'));
    const ChildRun run = RunShlkit(folder, row.args, ChildLimits{});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(run.err, row.said);
    EXPECT_EQ(ReadCaseFile(folder, "out.txt"), "") << "nothing is written";
  }
}

}  // namespace
