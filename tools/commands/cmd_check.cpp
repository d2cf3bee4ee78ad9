// shlkit check: data folders and documents, checked for what would stop the shell or the
// viewer, or be shown wrongly.
#include <cstdio>
#include <string>
#include <sys/stat.h>

#include "tools/check/check_document.h"
#include "tools/check/check_folder.h"
#include "tools/check/check_load.h"
#include "tools/check/check_report.h"
#include "tools/commands/command_line.h"
#include "tools/commands/shlkit_commands.h"
#include "tools/commands/shlkit_io.h"
#include "tools/commands/standard_output.h"

namespace {

const char* const kCheckHelp[] = {
    "PATH is a data folder or a document.\n"
    "\n"
    "A folder: the seven files of the shell (BKGND.SHL, MENU.SHL, PRODUCTS.SHL, INSTRUCT.SHL,\n"
    "QUICK.SHL, ORDER.SHL, NAME.SHL) present and loadable, NAME.SHL of 1 to 8 bytes with no\n"
    "blank or line end, BKGND.SHL a whole ScreenImage, the game (NAME.SHL + \".EXE\") and\n"
    "TXTVIEW.EXE present and executable, the chunk ENDSCN.SCN of LAST.SHL a whole ScreenImage\n"
    "as the viewer loads it; then each document, as below. Names are found as DOS finds them,\n"
    "in any letter case. A DOS program (an MZ file, or a small .EXE that DOS loads as a COM\n"
    "image) needs no execute bit: a note says so, and a warning when no dosbox is installed to\n"
    "run the game; one named after a DOS device (CON, PRN, AUX, NUL, COM1-COM9, LPT1-LPT9,\n"
    "CLOCK$) is an error. A dosbox.conf in the folder gets a warning: the DOS machine does not\n"
    "read it.\n"
    "\n"
    "A document (MENU.SHL is checked as the menu, ORDER.SHL as the printed order form): more\n"
    "than 39 page ends, runs too long for the print buffer, a lone %, no page end (errors);\n"
    "unrecognised codes and bad code arguments, text after the last page end (unless ^XX\n"
    "comes first, marking it as notes), pages taller than the window (rows 3 to 22), a last\n"
    "byte that is not spare (the shell puts its terminator there), bytes that look like\n"
    "UTF-8 (warnings).\n"
    "\n"
    "Each finding is one line on standard output: \"FILE:LINE:COL: error: text\",\n"
    "\"FILE:LINE:COL: warning: text\" or \"FILE: note: text\" (\"FILE: error: text\" for a\n"
    "whole file; LINE and COL count from 1, COL in bytes). A count of errors and warnings\n"
    "follows on standard error.\n"
    "Every data file is read as the shell reads it: at most 65535 bytes, a larger one refused.\n"
    "Exit codes: 0 no error (warnings allowed), 1 an error found, 2 bad usage.\n"};

// stat follows symbolic links, so a link to a folder counts as a folder here; a stat that fails
// for any reason (missing path, no permission) gives false.
bool IsFolder(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Only a regular file passes, after links are followed; a device, pipe or socket fails here and
// reaches the Exists branch in CmdCheck instead.
bool IsFile(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// True for anything stat can reach, special files included; a link whose target is missing fails
// stat and is reported as no such folder or file.
bool Exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

// Only '/' separates, so "data/MENU.SHL" gives "MENU.SHL", a path with no slash is returned whole,
// and a path ending in '/' gives an empty name.
std::string BaseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A load that stops the shell is reported before one that merely fails, and the bytes are checked
// only when neither happened; the document's role (menu, order form, other) is chosen from its
// path.
void CheckOneDocument(const std::string& path, CheckReport& report) {
  // The loader takes a list of paths and gives one result per path; with a one-path list the first
  // result is this path's.
  const ShellLoad load = LoadLikeTheShell({path}).front();
  if (!load.stopMessage.empty())
    AddFileFinding(report, path, Severity::Error, "loading it stops the shell with \"" + load.stopMessage + "\"");
  else if (!load.loaded)
    AddFileFinding(report, path, Severity::Error, "the shell cannot load it");
  else
    CheckDocument(path, load.bytes, RoleOfDocument(path), report);
}

}  // namespace

const CommandTable kCheckCommand = {
    .path = "shlkit check",
    .summary = "documents and data folders",
    .operands = "PATH...",
    .minOperands = 1,
    .maxOperands = kAnyNumber,
    .help = kCheckHelp,
};

// Every operand is checked in turn into one shared report, and nothing is printed until all are
// done, so the findings of several paths come out in the order they were found.
int CmdCheck(int argc, char** argv) {
  CommandLine line;
  // Any result other than kGoOn (help shown or a usage error) is already the exit code and is
  // returned as it is.
  if (const int parsed = ParseCommandLine(kCheckCommand, argc, argv, line); parsed != kGoOn) return parsed;
  CheckReport report;
  for (const std::string& path : line.operands) {
    // Folders are tested before files; a path that exists but is neither gets the message the
    // shell itself would stop with, built from the bare file name.
    if (IsFolder(path)) CheckFolder(path, report);
    else if (IsFile(path)) CheckOneDocument(path, report);
    else if (Exists(path))
      AddFileFinding(report, path, Severity::Error,
                     "not a regular file: the shell stops with \"" + ShellCannotLoadMessage(BaseName(path)) + "\"");
    else AddFileFinding(report, path, Severity::Error, "no such folder or file");
  }
  for (const Finding& finding : report.findings) std::printf("%s\n", FormatFinding(finding).c_str());
  FlushStandardOutput();  // the findings before the count, where both go to one terminal
  const size_t errors = CountFindings(report, Severity::Error);
  const size_t warnings = CountFindings(report, Severity::Warning);
  // The plural follows the count: 1 error and 0 warnings print as "1 error, 0 warnings".
  std::fprintf(stderr, "shlkit check: %zu error%s, %zu warning%s\n", errors, errors == 1 ? "" : "s", warnings,
               warnings == 1 ? "" : "s");
  // Warnings alone never change the exit code: only an error gives kExitBadInput.
  return errors > 0 ? kExitBadInput : kExitDone;
}
