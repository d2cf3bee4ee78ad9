// Inputs that shlkit must not wait on or read for ever: data files that are no regular file,
// and inputs beyond a command's bound. Each row runs shlkit with a time limit.
#include <gtest/gtest.h>

#include <string>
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
