// shlkit print: the bytes the shell sends to the printer for a document, through the shell's
// own PrintDocument and the in-memory printer, so the paper layout can be seen without one.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/farheap.h"
#include "platform/headless.h"
#include "present/markup.h"
#include "shell/print_document.h"
#include "tools/commands/shlkit_commands.h"
#include "tools/commands/output_format.h"
#include "tools/commands/shlkit_io.h"

namespace {

const char kPrintUsage[] =
    "usage: shlkit print DOC --out FILE\n"
    "\n"
    "Writes to FILE the exact byte stream that the shell sends to the printer for the\n"
    "markup document DOC (stored or \"CMP1\"), prepared as the shell prepares it: its last\n"
    "byte becomes the terminator, window columns 5 to 75. The stream is raw: CR LF line\n"
    "ends, the page rules, form feeds (0Ch) between sheets and after the last page, the\n"
    "document's 8-bit characters unchanged. FILE - is standard output (./- a file named -);\n"
    "a terminal is refused: the stream is for a printer.\n"
    "\n"
    "Every data file is read as the shell reads it: at most 65535 bytes, a larger one refused.\n"
    "Exit codes: 0 done, 1 bad input, 2 bad usage.\n";

struct PrintRequest {
  std::string document;
  std::string out;
};

int BadUsage(const std::string& message) {
  Complain(message);
  std::fputs(kPrintUsage, stderr);
  return kExitBadUsage;
}

// kExitDone with a whole request, or the exit code to return (help sets `helpShown`).
int ParseRequest(int argc, char** argv, PrintRequest& request, bool& helpShown) {
  for (int i = 0; i < argc; ++i) {
    const std::string arg = argv[i];
    if (IsHelp(argv[i])) {
      std::fputs(kPrintUsage, stdout);
      helpShown = true;
      return kExitDone;
    }
    if (arg == "--out") {
      if (i + 1 >= argc) return BadUsage("--out needs a value");
      request.out = argv[++i];
    } else if (arg.size() > 1 && arg[0] == '-') {
      return BadUsage("unknown option '" + arg + "'");
    } else if (request.document.empty()) {
      request.document = arg;
    } else {
      return BadUsage("one document at a time ('" + arg + "' is one too many)");
    }
  }
  if (request.document.empty()) return BadUsage("no document given");
  if (request.out.empty()) return BadUsage("--out FILE is required");
  // The byte stream is the printer's, in PC characters: nothing for a terminal to show.
  if (GoesToTerminal(request.out)) {
    Complain(RefusedOnTerminal(request.out));
    return kExitBadUsage;
  }
  return kExitDone;
}

}  // namespace

int CmdPrint(int argc, char** argv) {
  PrintRequest request;
  bool helpShown = false;
  const int parsed = ParseRequest(argc, argv, request, helpShown);
  if (parsed != kExitDone || helpShown) return parsed;

  TextDocument document;
  if (!LoadShellDocument(request.document, document)) return kExitBadInput;
  // No keys are waiting in memory: it always runs to its end, or stops.
  if (!RunNamingStops(request.document, [&] { PrintDocument(document); })) return kExitBadInput;
  const bool written = WriteFileWhole(request.out, HeadlessPrinterBytes());
  FarFree(document.text);
  return written ? kExitDone : kExitBadInput;
}
