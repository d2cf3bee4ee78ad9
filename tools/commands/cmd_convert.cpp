// shlkit convert: a text written in today's editors (UTF-8) made into one the shell reads.
#include <cstdio>
#include <string>

#include "platform/escaped.h"
#include "tools/commands/command_line.h"
#include "tools/commands/shlkit_commands.h"
#include "tools/commands/shlkit_io.h"
#include "tools/encode/convert_utf8.h"

namespace {

// One literal joined from adjacent pieces, so the array holds a single string.
const char* const kConvertHelp[] = {
    "Converts the UTF-8 text IN to the shell's form in OUT: every character becomes its PC\n"
    "(CP437) character, and every line end (LF or CR LF) becomes CR LF, as the shell's\n"
    "files have them. A byte-order mark at the start is dropped.\n"
    "\n"
    "A character that the PC cannot show (typographic quotes and dashes among them), a tab,\n"
    "another control character, a CR without LF or bytes that are not UTF-8 is reported as\n"
    "\"IN:LINE:COLUMN: error: ...\" on standard error (columns count characters); then\n"
    "nothing is written and the exit code is 1.\n"
    "\n"
    "The shell drops the last byte of a document, so keep a line end at its end.\n"
    "IN holds at most 196605 bytes (three for each of the shell's 65535); a larger one is\n"
    "refused before it is read.\n"
    "Exit codes: 0 done, 1 bad input, 2 bad usage.\n"};

}  // namespace

const CommandTable kConvertCommand = {
    .path = "shlkit convert",
    .summary = "a UTF-8 text made into PC characters with CR LF",
    .operands = "IN OUT",
    .minOperands = 2,
    .maxOperands = 2,
    .help = kConvertHelp,
};

// IN is read whole and converted in memory, every problem is reported, and OUT is written only
// when there are none, so bad input leaves OUT untouched.
int CmdConvert(int argc, char** argv) {
  CommandLine line;
  if (const int parsed = ParseCommandLine(kConvertCommand, argc, argv, line); parsed != kGoOn) return parsed;
  const std::string in = line.operands[0];
  std::string utf8;
  // The bound is three bytes per shell byte, 3 × 65535 = 196605, the most a UTF-8 text of 65535 PC
  // characters can take; a larger file is refused before reading.
  if (!ReadRawFile(in, utf8, kLargestConvertInput)) return kExitBadInput;
  std::string pc;
  const std::vector<ConversionProblem> problems = ConvertUtf8ToPc(utf8, pc);
  for (const ConversionProblem& problem : problems)
    std::fprintf(stderr, "%s:%d:%d: error: %s\n", Escaped(in).c_str(), problem.line, problem.column, problem.text.c_str());
  // All problems are printed first, then the command gives up.
  if (!problems.empty()) return kExitBadInput;
  return WriteFileWhole(line.operands[1], pc) ? kExitDone : kExitBadInput;
}
