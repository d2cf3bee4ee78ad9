// shlkit: the authors' kit for the shell's data files.
#include <cstdio>

#include "platform/headless.h"
#include "platform/start.h"
#include "platform/stop.h"
#include "tools/commands/command_line.h"
#include "tools/commands/shlkit_commands.h"
#include "tools/commands/shlkit_io.h"
#include "tools/commands/standard_output.h"

namespace {

// Each subcommand's table beside the function that runs it.
const Subcommand kCommands[] = {
    {&kPackCommand, CmdPack},     {&kUnpackCommand, CmdUnpack}, {&kRenderCommand, CmdRender},
    {&kShowCommand, CmdShow},     {&kPrintCommand, CmdPrint},   {&kLibCommand, CmdLib},
    {&kScreenCommand, CmdScreen}, {&kCheckCommand, CmdCheck},   {&kInitCommand, CmdInit},
    {&kConvertCommand, CmdConvert}, {&kWebCommand, CmdWeb},
};

const OptionRow kShlkitOptions[] = {
    {.name = "version"},
};

const char* const kShlkitHelp[] = {
    "\"shlkit COMMAND --help\" tells more. Options and operands come in any order; \"--\" ends\n"
    "the options, and \"-\" is an operand. Exit codes: 0 done, 1 bad input, 2 bad usage.\n"};

const CommandTable kShlkit = {
    .path = "shlkit",
    .summary = nullptr,
    .operands = "COMMAND [ARGS...]",
    .minOperands = 0,  // --version alone
    .maxOperands = kAnyNumber,
    .options = kShlkitOptions,
    .help = kShlkitHelp,
    .subcommands = kCommands,
    .listsSubcommands = true,
    .offersPictures = true,
};

int RunShlkit(int argc, char** argv) {
  CommandLine line;
  // Reads the arguments after the program's name; any result but kGoOn is already the exit code.
  if (const int parsed = ParseCommandLine(kShlkit, argc - 1, argv + 1, line); parsed != kGoOn) return parsed;
  // As --help does, --version answers whatever follows it.
  if (line.Has("version")) {
    // TEXTSHELL_VERSION has to be defined when this file is built.
    std::printf("shlkit (Text Shell) %s\n", TEXTSHELL_VERSION);
    return kExitDone;
  }
  return RunSubcommand(kShlkit, line);
}

}  // namespace

int main(int argc, char** argv) {
  // Done first, so that no file opened later takes descriptor 0, 1 or 2.
  HoldStandardDescriptors();
  PlatformStart(HeadlessBackend());
  // Stays 1 when a stop escapes the command.
  int code = kExitBadInput;
  try {
    code = RunShlkit(argc, argv);
  } catch (const Stop& stop) {
    // Each command names its file where it can; a stop that reaches here is still said.
    Complain(stop.line());
  }
  // A failed write to standard output turns the code into 1.
  return CloseStandardOutput(code);
}
