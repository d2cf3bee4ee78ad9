// shlkit print: the bytes the shell sends to the printer for a document, through the shell's
// own PrintDocument and the in-memory printer, so the paper layout can be seen without one.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/farheap.h"
#include "platform/headless.h"
#include "present/markup.h"
#include "shell/print_document.h"
#include "tools/commands/command_line.h"
#include "tools/commands/shlkit_commands.h"
#include "tools/commands/output_format.h"
#include "tools/commands/shlkit_io.h"

namespace {

const char* const kPrintHelp[] = {
    "Writes to FILE the exact byte stream that the shell sends to the printer for the\n"
    "markup document DOC (stored or \"CMP1\"), prepared as the shell prepares it: its last\n"
    "byte becomes the terminator, window columns 5 to 75. The stream is raw: CR LF line\n"
    "ends, the page rules, form feeds (0Ch) between sheets and after the last page, the\n"
    "document's 8-bit characters unchanged. FILE - is standard output (./- a file named -);\n"
    "a terminal is refused: the stream is for a printer.\n"
    "\n"
    "Every data file is read as the shell reads it: at most 65535 bytes, a larger one refused.\n"
    "Exit codes: 0 done, 1 bad input, 2 bad usage.\n"};

const OptionRow kPrintOptions[] = {
    {.name = "out", .value = "FILE", .required = true},
};

}  // namespace

const CommandTable kPrintCommand = {
    .path = "shlkit print",
    .summary = "the printer's byte stream for a document",
    .operands = "DOC",
    .minOperands = 1,
    .maxOperands = 1,
    .options = kPrintOptions,
    .help = kPrintHelp,
};

int CmdPrint(int argc, char** argv) {
  CommandLine line;
  if (const int parsed = ParseCommandLine(kPrintCommand, argc, argv, line); parsed != kGoOn) return parsed;
  const std::string out = line.Value("out");
  // The byte stream is the printer's, in PC characters: nothing for a terminal to show.
  if (GoesToTerminal(out)) {
    Complain(RefusedOnTerminal(out));
    return kExitBadUsage;
  }

  TextDocument document;
  if (!LoadShellDocument(line.operands[0], document)) return kExitBadInput;
  // No keys are waiting in memory: it always runs to its end, or stops.
  if (!RunNamingStops(line.operands[0], [&] { PrintDocument(document); })) return kExitBadInput;
  const bool written = WriteFileWhole(out, HeadlessPrinterBytes());
  FarFree(document.text);
  return written ? kExitDone : kExitBadInput;
}
