// shlkit pack / unpack: a data file into a "CMP1" LZH file, and any data file back to its bytes.
#include <cstdio>
#include <string>

#include "tools/encode/lzh_encoder.h"
#include "tools/commands/command_line.h"
#include "tools/commands/shlkit_commands.h"
#include "tools/commands/shlkit_io.h"

namespace {

const char* const kPackHelp[] = {
    "Writes OUT as a \"CMP1\" file of compression type 2 (LZH) holding the bytes of IN.\n"
    "IN may itself be stored or \"CMP1\"; it is read as the shell reads its data files.\n"
    "Every data file is read as the shell reads it: at most 65535 bytes, a larger one refused.\n"
    "The shell reads a data file of at most 65,535 bytes, so a larger result is refused.\n"
    "Exit codes: 0 done, 1 bad input, 2 bad usage.\n"};

const char* const kUnpackHelp[] = {
    "Writes OUT with the bytes that the shell loads from the data file IN (stored or \"CMP1\").\n"
    "Every data file is read as the shell reads it: at most 65535 bytes, a larger one refused.\n"
    "Exit codes: 0 done, 1 bad input, 2 bad usage.\n"};

}  // namespace

const CommandTable kPackCommand = {
    .path = "shlkit pack",
    .summary = "make a \"CMP1\" (LZH) file holding IN",
    .operands = "IN OUT",
    .minOperands = 2,
    .maxOperands = 2,
    .help = kPackHelp,
};

const CommandTable kUnpackCommand = {
    .path = "shlkit unpack",
    .summary = "the bytes of a data file, stored or \"CMP1\"",
    .operands = "IN OUT",
    .minOperands = 2,
    .maxOperands = 2,
    .help = kUnpackHelp,
};

// IN goes through LoadDataFile, so a "CMP1" input is unpacked first and its plain bytes packed
// again; the result never nests one packing in another.
int CmdPack(int argc, char** argv) {
  CommandLine line;
  if (const int parsed = ParseCommandLine(kPackCommand, argc, argv, line); parsed != kGoOn) return parsed;
  std::string raw;
  if (!LoadDataFile(line.operands[0], raw)) return kExitBadInput;
  const std::string packed = LzhMakeCmp1File(raw);
  // The input is already at most 65535 bytes, but LZH output can outgrow input that does not
  // compress, so the packed size is checked again.
  if (packed.size() > kLargestDataFile) {
    Complain("the packed file would be " + std::to_string(packed.size()) + " bytes; the shell loads at most " +
             std::to_string(kLargestDataFile));
    return kExitBadInput;
  }
  return WriteFileWhole(line.operands[1], packed) ? kExitDone : kExitBadInput;
}

// A stored IN comes out byte for byte, a "CMP1" one unpacked; OUT is written only when the load
// succeeds.
int CmdUnpack(int argc, char** argv) {
  CommandLine line;
  if (const int parsed = ParseCommandLine(kUnpackCommand, argc, argv, line); parsed != kGoOn) return parsed;
  std::string raw;
  if (!LoadDataFile(line.operands[0], raw)) return kExitBadInput;
  return WriteFileWhole(line.operands[1], raw) ? kExitDone : kExitBadInput;
}
