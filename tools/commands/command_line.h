// shlkit's command lines: each command and subcommand is one table (its options, its
// operands, its help), read by getopt_long under one set of rules:
//   - an unknown option, a missing value, a missing or an extra operand: "shlkit CMD: why" and
//     the usage lines on standard error, exit code 2, nothing done;
//   - --help (or -h) anywhere before "--" wins over all of those: the help on standard
//     output, exit code 0;
//   - options and operands in any order; "--" ends the options; "-" is an operand.
// A command with subcommands reads its own options up to the subcommand's name, and the
// subcommand reads the rest with its own table.
#pragma once
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// --NAME, with a value or without one.
struct OptionRow {
  const char* name;              // without the dashes
  const char* value = nullptr;   // the value's name in the usage line; nullptr: it takes none
  bool required = false;         // the command cannot run without it
  bool excludesPrevious = false; // it and the option before it are alternatives: [--a|--b]
};

struct CommandTable;

// A subcommand and the function that runs it on the arguments after its name.
struct Subcommand {
  const CommandTable* table;
  int (*run)(int argc, char** argv);
};

struct CommandTable {
  const char* path;         // as named in messages and usage lines: "shlkit lib create"
  const char* summary;      // its line in its parent's list of commands
  const char* operands;     // for the usage line: "IN OUT", "PATH...", "COMMAND [ARGS...]"
  int minOperands = 0;
  int maxOperands = 0;      // kAnyNumber: no bound
  std::span<const OptionRow> options = {};
  std::span<const char* const> help = {};  // paragraphs after the usage lines
  std::span<const Subcommand> subcommands = {};
  bool listsSubcommands = false;  // its help lists them with their summaries (shlkit itself)
  bool offersPictures = false;    // its help mentions PNG output: a build without it says so
};

constexpr int kAnyNumber = -1;

// What a command line said, once read.
struct CommandLine {
  std::vector<std::string> operands;
  std::vector<std::pair<std::string, std::string>> options;  // name and value, as given

  bool Has(std::string_view name) const;
  // The value given last for the option; empty when it was not given.
  std::string Value(std::string_view name) const;
};

// What ParseCommandLine returns when the command should go on.
constexpr int kGoOn = -1;

// Reads the arguments after the command's name by its table. kGoOn with `line` filled, or
// the exit code after the help or a usage error was printed. A command with subcommands
// stops at the first operand: it and all after it are the operands.
int ParseCommandLine(const CommandTable& table, int argc, char** argv, CommandLine& line);

// Runs the subcommand that the first operand names, on the operands after it.
int RunSubcommand(const CommandTable& table, const CommandLine& line);

// ParseCommandLine, then RunSubcommand: the whole of a command that only has subcommands.
int RunCommandWithSubcommands(const CommandTable& table, int argc, char** argv);

// A usage error found after parsing ("shlkit CMD: why", the usage lines): exit code 2.
int UsageError(const CommandTable& table, const std::string& why);

// The usage lines, without "usage: ": one for a command, one per subcommand for a command
// whose help does not list them.
std::vector<std::string> UsageLines(const CommandTable& table);

void PrintHelp(const CommandTable& table, std::FILE* to);
