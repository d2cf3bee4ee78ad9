// shlkit pack / unpack: a data file into a "CMP1" LZH file, and any data file back to its bytes.
#include <cstdio>
#include <string>

#include "tools/encode/lzh_encoder.h"
#include "tools/commands/shlkit_commands.h"
#include "tools/commands/shlkit_io.h"

namespace {

const char kPackUsage[] =
    "usage: shlkit pack IN OUT\n"
    "\n"
    "Writes OUT as a \"CMP1\" file of compression type 2 (LZH) holding the bytes of IN.\n"
    "IN may itself be stored or \"CMP1\"; it is read as the shell reads its data files.\n"
    "Every data file is read as the shell reads it: at most 65535 bytes, a larger one refused.\n"
    "The shell reads a data file of at most 65,535 bytes, so a larger result is refused.\n"
    "Exit codes: 0 done, 1 bad input, 2 bad usage.\n";

const char kUnpackUsage[] =
    "usage: shlkit unpack IN OUT\n"
    "\n"
    "Writes OUT with the bytes that the shell loads from the data file IN (stored or \"CMP1\").\n"
    "Every data file is read as the shell reads it: at most 65535 bytes, a larger one refused.\n"
    "Exit codes: 0 done, 1 bad input, 2 bad usage.\n";

// Parses "IN OUT" (or --help). Returns -1 when the command should go on, else its exit code.
int CheckArguments(int argc, char** argv, const char* usage) {
  for (int i = 0; i < argc; ++i) {
    if (IsHelp(argv[i])) {
      std::fputs(usage, stdout);
      return kExitDone;
    }
  }
  if (argc != 2) {
    Complain(argc < 2 ? "expected IN and OUT" : "too many arguments");
    std::fputs(usage, stderr);
    return kExitBadUsage;
  }
  return -1;
}

}  // namespace

int CmdPack(int argc, char** argv) {
  const int early = CheckArguments(argc, argv, kPackUsage);
  if (early >= 0) return early;
  std::string raw;
  if (!LoadDataFile(argv[0], raw)) return kExitBadInput;
  const std::string packed = LzhMakeCmp1File(raw);
  if (packed.size() > kLargestDataFile) {
    Complain("the packed file would be " + std::to_string(packed.size()) + " bytes; the shell loads at most " +
             std::to_string(kLargestDataFile));
    return kExitBadInput;
  }
  return WriteFileWhole(argv[1], packed) ? kExitDone : kExitBadInput;
}

int CmdUnpack(int argc, char** argv) {
  const int early = CheckArguments(argc, argv, kUnpackUsage);
  if (early >= 0) return early;
  std::string raw;
  if (!LoadDataFile(argv[0], raw)) return kExitBadInput;
  return WriteFileWhole(argv[1], raw) ? kExitDone : kExitBadInput;
}
