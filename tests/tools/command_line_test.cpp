// shlkit's command line, one set of rules for every command and subcommand: an unknown
// option, a missing or an extra operand is bad usage (exit code 2, the command named on
// standard error, nothing written); --help wins over all of them; "--" ends the options.
// And standard output, checked to the end: a write to it that fails is exit code 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/tools/tool_run.h"

namespace {

namespace fs = std::filesystem;

// Where standard output goes: a file read back afterwards, a pipe whose reader is gone
// (SIGPIPE ignored, so the write fails with EPIPE), or a file under a limit of 16 bytes
// (SIGXFSZ ignored, so a write past it fails with EFBIG).
enum class Output { File, PipeWithoutReader, FileOf16Bytes };

struct ShlkitRun {
  int exitCode = -1;  // 128 + the signal when one ended it
  std::string out;
  std::string err;
};

// shlkit run with `args` in `folder`; its outputs are kept in `capture`, never in `folder`.
ShlkitRun RunIn(const std::string& folder, const std::string& capture, const std::vector<std::string>& args,
          Output output = Output::File) {
  const std::string outPath = capture + "/stdout";
  int outPipe[2] = {-1, -1};
  int errPipe[2] = {-1, -1};
  if (pipe(errPipe) != 0) return {};
  if (output == Output::PipeWithoutReader) {
    if (pipe(outPipe) != 0) return {};
    close(outPipe[0]);  // the reader is gone before anything is written
  }
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(SHLKIT_PATH));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    const int in = open("/dev/null", O_RDONLY);
    const int out = output == Output::PipeWithoutReader ? outPipe[1]
                                                        : open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(errPipe[1], 2) < 0 ||
        chdir(folder.c_str()) != 0)
      _exit(126);
    close(errPipe[0]);
    if (output == Output::PipeWithoutReader) signal(SIGPIPE, SIG_IGN);
    if (output == Output::FileOf16Bytes) {
      const rlimit limit{16, 16};
      setrlimit(RLIMIT_FSIZE, &limit);
      signal(SIGXFSZ, SIG_IGN);
    }
    alarm(30);  // kept across exec: a run that hangs ends by SIGALRM
    execv(SHLKIT_PATH, argv.data());
    _exit(127);
  }
  close(errPipe[1]);
  if (outPipe[1] >= 0) close(outPipe[1]);
  ShlkitRun run;
  char buffer[4096];
  for (ssize_t got; (got = read(errPipe[0], buffer, sizeof buffer)) != 0;) {
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) break;
    run.err.append(buffer, static_cast<size_t>(got));
  }
  close(errPipe[0]);
  int status = 0;
  while (child > 0 && waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  run.exitCode = child < 0 ? -1 : WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (output != Output::PipeWithoutReader) run.out = ReadTestFile(outPath);
  return run;
}

// The names and sizes of what a folder holds, folders within it included.
std::map<std::string, uintmax_t> Contents(const std::string& folder) {
  std::map<std::string, uintmax_t> contents;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    contents[entry.path().lexically_relative(folder).string()] = entry.is_regular_file() ? entry.file_size() : 0;
  return contents;
}

std::vector<std::string> Joined(std::vector<std::string> first, const std::vector<std::string>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

std::string Words(const std::vector<std::string>& words) {
  std::string joined;
  for (const std::string& word : words) joined += (joined.empty() ? "" : " ") + word;
  return joined;
}

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

const char kDocument[] = "hello^EP\r\n";

// A fresh folder with the inputs that the rows name, and one for what a run prints.
// A usage case: the arguments, and why they are bad usage (empty: --help is asked for).
struct UsageCase {
  const char* name;
  std::vector<std::string> args;
  std::string why;
};

class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = MakeTestFolder();
    capture = MakeTestFolder();
    ASSERT_FALSE(folder.empty());
    ASSERT_FALSE(capture.empty());
  }
  void TearDown() override {
    RemoveTestFolder(folder);
    RemoveTestFolder(capture);
  }
  // The inputs, made anew in an empty folder.
  void MakeInputs() {
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path(), ignored);
    WriteTestFile(folder, "doc.txt", kDocument);
    WriteTestFile(folder, "warn.txt", "text^EP\r\nafter the last page end\r\n");
    WriteTestFile(folder, "art.ans", "\x1b[1;31mART\r\n");
    std::string cells;
    for (int cell = 0; cell < 2000; ++cell) cells += std::string("A\x07", 2);
    WriteTestFile(folder, "screen.scn", ScreenImageFile(cells));
    ASSERT_EQ(Shlkit({"lib", "create", "L.SHL", "A=doc.txt"}).exitCode, 0);
  }
  ShlkitRun Shlkit(const std::vector<std::string>& args, Output output = Output::File) {
    return RunIn(folder, capture, args, output);
  }
  // Runs each case of the command `path` on fresh inputs: the help, or bad usage for its reason.
  void ExpectEach(const std::string& path, const std::vector<UsageCase>& cases);

  std::string folder;
  std::string capture;
};

// A command or subcommand with a run of it that is whole: its operands and options name the
// folder's inputs and the outputs it writes.
struct CommandRow {
  std::vector<std::string> command;  // the words that name it
  std::vector<std::string> operands;
  const char* lastOperand;           // the last operand's name in the usage line
  std::vector<std::string> options = {};
  std::vector<std::string> outputs = {};  // what the run writes into the folder
  std::vector<size_t> dashed = {0};       // operands named with a leading "-" after "--"
  int exitCode = 0;                       // of the run as given
  bool anyNumber = false;                 // it takes any number of operands
};

std::vector<CommandRow> Rows() {
  const std::vector<std::string> png = ShlkitWritesPng() ? std::vector<std::string>{"OUT.png"} : std::vector<std::string>{};
  return {
      {.command = {"pack"}, .operands = {"doc.txt", "OUT.cmp"}, .lastOperand = "OUT", .outputs = {"OUT.cmp"},
       .dashed = {0, 1}},
      {.command = {"unpack"}, .operands = {"doc.txt", "OUT.bin"}, .lastOperand = "OUT", .outputs = {"OUT.bin"},
       .dashed = {0, 1}},
      {.command = {"render"}, .operands = {"doc.txt"}, .lastOperand = "DOC", .options = {"--out", "OUT.txt"},
       .outputs = {"OUT.txt"}},
      // Without a terminal show stops at once: a document that cannot be loaded is said
      // before the terminal would be taken over.
      {.command = {"show"}, .operands = {"none.shl"}, .lastOperand = "DOC", .options = {"--mode", "paged"},
       .exitCode = 1},
      {.command = {"print"}, .operands = {"doc.txt"}, .lastOperand = "DOC", .options = {"--out", "OUT.prn"},
       .outputs = {"OUT.prn"}},
      {.command = {"lib", "create"}, .operands = {"OUT.lib", "A=doc.txt"}, .lastOperand = "NAME=FILE[:lzss]",
       .outputs = {"OUT.lib"}, .anyNumber = true},
      {.command = {"lib", "list"}, .operands = {"L.SHL"}, .lastOperand = "LIB"},
      {.command = {"lib", "extract"}, .operands = {"L.SHL", "A", "OUT.bin"}, .lastOperand = "OUT",
       .outputs = {"OUT.bin"}, .dashed = {0, 2}},
      {.command = {"screen", "from-ansi"}, .operands = {"art.ans", "OUT.scn"}, .lastOperand = "OUT",
       .options = {"--cp437"}, .outputs = {"OUT.scn"}, .dashed = {0, 1}},
      {.command = {"screen", "from-text"}, .operands = {"doc.txt", "OUT.scn"}, .lastOperand = "OUT",
       .options = {"--attr", "1F"}, .outputs = {"OUT.scn"}, .dashed = {0, 1}},
      {.command = {"screen", "to-ansi"}, .operands = {"screen.scn", "OUT.ans"}, .lastOperand = "OUT",
       .outputs = {"OUT.ans"}, .dashed = {0, 1}},
      // A build without PNG output refuses it by OUT's name.
      {.command = {"screen", "to-png"}, .operands = {"screen.scn", "OUT.png"}, .lastOperand = "OUT", .outputs = png,
       .dashed = {1, 0}, .exitCode = ShlkitWritesPng() ? 0 : 2},
      {.command = {"check"}, .operands = {"doc.txt"}, .lastOperand = "PATH", .anyNumber = true},
      {.command = {"init"}, .operands = {"NEWDIR"}, .lastOperand = "DIR", .outputs = {"NEWDIR"}},
      {.command = {"convert"}, .operands = {"doc.txt", "OUT.shl"}, .lastOperand = "OUT", .outputs = {"OUT.shl"},
       .dashed = {0, 1}},
      // A file for DIR is refused before the web runtime is looked for, wherever this shlkit is.
      {.command = {"web"}, .operands = {"doc.txt", "OUT.site"}, .lastOperand = "OUT", .options = {"--game", "g.mjs"},
       .exitCode = 1},
  };
}

// Bad usage: exit code 2, "shlkit CMD: why" first on standard error and the usage line
// after it, nothing on standard output, nothing written.
void ExpectBadUsage(const ShlkitRun& run, const std::string& path, const std::string& why,
                    const std::map<std::string, uintmax_t>& before, const std::map<std::string, uintmax_t>& after) {
  EXPECT_EQ(run.exitCode, 2) << run.err;
  EXPECT_EQ(FirstLine(run.err).substr(0, path.size() + 2 + why.size()), path + ": " + why) << run.err;
  EXPECT_NE(run.err.find("\nusage: " + path), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(after, before) << "a usage error wrote into the folder";
}

void ExpectHelp(const ShlkitRun& run, const std::string& path, const std::map<std::string, uintmax_t>& before,
                const std::map<std::string, uintmax_t>& after) {
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out.substr(0, 7 + path.size()), "usage: " + path) << run.out;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(after, before) << "--help wrote into the folder";
}

void CommandLine::ExpectEach(const std::string& path, const std::vector<UsageCase>& cases) {
  for (const UsageCase& c : cases) {
    SCOPED_TRACE(c.name);
    MakeInputs();
    const auto before = Contents(folder);
    const ShlkitRun run = Shlkit(c.args);
    if (c.why.empty()) ExpectHelp(run, path, before, Contents(folder));
    else ExpectBadUsage(run, path, c.why, before, Contents(folder));
  }
}

TEST_F(CommandLine, EveryCommandKeepsTheSameRules) {
  for (const CommandRow& row : Rows()) {
    const std::string path = "shlkit " + Words(row.command);
    SCOPED_TRACE(path);
    const std::vector<std::string> whole = Joined(Joined(row.command, row.operands), row.options);

    // The row itself, and its options before its operands.
    MakeInputs();
    const ShlkitRun given = Shlkit(whole);
    EXPECT_EQ(given.exitCode, row.exitCode) << given.err;
    for (const std::string& output : row.outputs) EXPECT_TRUE(TestFileExists(folder + "/" + output)) << output;
    if (!row.options.empty()) {
      MakeInputs();
      EXPECT_EQ(Shlkit(Joined(Joined(row.command, row.options), row.operands)).exitCode, row.exitCode);
    }

    std::vector<std::string> missing = row.operands;
    missing.pop_back();
    std::vector<UsageCase> cases = {
        {"an unknown option", Joined(Joined(row.command, {"--bogus"}), Joined(row.operands, row.options)),
         "unknown option '--bogus'"},
        {"an operand missing", Joined(Joined(row.command, missing), row.options), std::string("missing ") + row.lastOperand},
        {"--help", Joined(row.command, {"--help"}), ""},
        {"-h", Joined(row.command, {"-h"}), ""},
        {"--help after an unknown option", Joined(whole, {"--bogus", "--help"}), ""},
        {"--help after a missing operand", Joined(Joined(row.command, missing), Joined(row.options, {"--help"})), ""},
    };
    if (!row.anyNumber)
      cases.push_back({"an extra operand", Joined(whole, {"extra"}), "extra operand 'extra'"});
    if (row.options.size() >= 2)  // its first option takes a value
      cases.push_back({"--help where a value is due", Joined(Joined(row.command, row.operands), {row.options[0], "--help"}), ""});
    ExpectEach(path, cases);
    if (row.anyNumber) {
      // A command that takes any number of operands reads its last kind once more.
      MakeInputs();
      const ShlkitRun more = Shlkit(Joined(whole, {row.operands.back()}));
      EXPECT_NE(more.exitCode, 2) << more.err;
    }

    // After "--" a name that begins with "-" is an operand: inputs copied to such names are
    // read, outputs are written under them.
    SCOPED_TRACE("-- -name");
    MakeInputs();
    std::vector<std::string> operands = row.operands;
    for (const size_t at : row.dashed) {
      if (TestFileExists(folder + "/" + operands[at])) fs::copy(folder + "/" + operands[at], folder + "/-" + operands[at]);
      operands[at] = "-" + operands[at];
    }
    const ShlkitRun dashed = Shlkit(Joined(Joined(row.command, row.options), Joined({"--"}, operands)));
    EXPECT_EQ(dashed.exitCode, row.exitCode) << dashed.err;
    EXPECT_EQ(dashed.err.find("unknown option"), std::string::npos) << dashed.err;
    if (row.exitCode != 0) {
      EXPECT_NE(dashed.err.find(operands[row.dashed.front()]), std::string::npos) << dashed.err;
    }
    for (const std::string& output : row.outputs) {
      const bool renamed = std::find(operands.begin(), operands.end(), "-" + output) != operands.end();
      EXPECT_TRUE(TestFileExists(folder + "/" + (renamed ? "-" : "") + output)) << output;
      if (renamed) {
        EXPECT_FALSE(TestFileExists(folder + "/" + output)) << output;
      }
    }
  }
}

// lib, screen and shlkit itself read their own options up to the name of the subcommand.
TEST_F(CommandLine, CommandsWithSubcommandsKeepTheSameRules) {
  const struct {
    std::vector<std::string> command;
    const char* operand;                // as the usage line names it
    const char* unknownWord;            // "command" or "subcommand"
    std::vector<std::string> whole;     // a subcommand with its arguments, whole
  } groups[] = {
      {{}, "COMMAND", "command", {"lib", "list", "L.SHL"}},
      {{"lib"}, "SUBCOMMAND", "subcommand", {"list", "L.SHL"}},
      {{"screen"}, "SUBCOMMAND", "subcommand", {"to-ansi", "screen.scn", "OUT.ans"}},
  };
  for (const auto& group : groups) {
    const std::string path = group.command.empty() ? "shlkit" : "shlkit " + Words(group.command);
    SCOPED_TRACE(path);
    const std::vector<UsageCase> cases = {
        {"an unknown option", Joined(group.command, Joined({"--bogus"}, group.whole)), "unknown option '--bogus'"},
        {"no subcommand", group.command, std::string("missing ") + group.operand},
        {"an unknown subcommand", Joined(group.command, {"bogus", "doc.txt"}), std::string("unknown ") + group.unknownWord + " 'bogus'"},
        {"--help", Joined(group.command, {"--help"}), ""},
        {"--help after an unknown option", Joined(group.command, {"--bogus", "--help"}), ""},
        {"--help after an unknown subcommand", Joined(group.command, {"bogus", "--help"}), ""},
        {"--help after an unknown option and a subcommand", Joined(group.command, {"--bogus", "list", "--help"}), ""},
    };
    ExpectEach(path, cases);
    SCOPED_TRACE("--");
    MakeInputs();
    const ShlkitRun ended = Shlkit(Joined(group.command, Joined({"--"}, group.whole)));
    EXPECT_EQ(ended.exitCode, 0) << ended.err;
  }
}

// The rows above cover every command and subcommand that shlkit --help lists.
TEST_F(CommandLine, RowsCoverEveryCommand) {
  const ShlkitRun help = Shlkit({"--help"});
  ASSERT_EQ(help.exitCode, 0);
  std::vector<std::string> listed;
  for (const std::string& line : SplitLines(help.out)) {
    if (line.size() < 3 || line.compare(0, 2, "  ") != 0 || !std::islower(static_cast<unsigned char>(line[2]))) continue;
    const std::string name = line.substr(2, line.find(' ', 2) - 2);
    const size_t after = line.find(' ', 2) + 1;
    const std::string next = line.substr(after, line.find(' ', after) - after);
    if (next.find('|') == std::string::npos) {
      listed.push_back(name);
      continue;
    }
    for (size_t start = 0; start <= next.size();) {
      const size_t bar = std::min(next.find('|', start), next.size());
      listed.push_back(name + " " + next.substr(start, bar - start));
      start = bar + 1;
    }
  }
  EXPECT_GE(listed.size(), 15u) << help.out;
  std::vector<std::string> rows;
  for (const CommandRow& row : Rows()) rows.push_back(Words(row.command));
  std::sort(listed.begin(), listed.end());
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows, listed);
}

TEST_F(CommandLine, VersionIsThePackages) {
  const ShlkitRun run = Shlkit({"--version"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, std::string("shlkit (Text Shell) ") + TEXTSHELL_VERSION + "\n");
  EXPECT_EQ(run.err, "");
}

// Each of these prints more than 16 bytes on standard output; when none of it can be
// written, that is said and the exit code is 1, whatever the command's own would be.
TEST_F(CommandLine, StandardOutputThatCannotBeWrittenIsAnError) {
  const std::vector<std::vector<std::string>> commands = {
      {"--help"},
      {"render", "--help"},
      {"lib", "list", "L.SHL"},
      {"check", "warn.txt"},
      {"render", "doc.txt", "--out", "-"},
      {"print", "doc.txt", "--out", "-"},
      {"screen", "from-text", "doc.txt", "-"},
      {"--version"},
  };
  MakeInputs();
  for (const std::vector<std::string>& args : commands) {
    SCOPED_TRACE(Words(args));
    const ShlkitRun written = Shlkit(args);
    ASSERT_EQ(written.exitCode, 0) << written.err;
    ASSERT_GT(written.out.size(), 16u);
    const struct {
      Output output;
      int error;
    } ways[] = {{Output::PipeWithoutReader, EPIPE}, {Output::FileOf16Bytes, EFBIG}};
    for (const auto& way : ways) {
      SCOPED_TRACE(std::strerror(way.error));
      const ShlkitRun failed = Shlkit(args, way.output);
      EXPECT_EQ(failed.exitCode, 1) << failed.err;
      const std::string said = std::string("shlkit: standard output: ") + std::strerror(way.error) + "\n";
      EXPECT_NE(failed.err.find(said), std::string::npos) << failed.err;
      EXPECT_EQ(failed.err.find(said), failed.err.rfind(said)) << "said twice: " << failed.err;
    }
  }
}

}  // namespace
