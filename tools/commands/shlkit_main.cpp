// shlkit: the authors' kit for the shell's data files.
#include <cstdio>
#include <cstring>

#include "platform/headless.h"
#include "platform/start.h"
#include "tools/screen/screen_png.h"
#include "tools/commands/shlkit_commands.h"
#include "tools/commands/shlkit_io.h"

namespace {

const char kUsage[] =
    "usage: shlkit COMMAND [ARGS...]\n"
    "\n"
    "  pack IN OUT                 make a \"CMP1\" (LZH) file holding IN\n"
    "  unpack IN OUT               the bytes of a data file, stored or \"CMP1\"\n"
    "  render DOC --out FILE       a document page as the shell shows it\n"
    "  show DOC                    a document in this terminal, redrawn as it is edited\n"
    "  print DOC --out FILE        the printer's byte stream for a document\n"
    "  lib create|list|extract     resource libraries (\"VLIB\")\n"
    "  screen from-ansi|from-text|to-ansi|to-png   screen images\n"
    "  check PATH...               documents and data folders\n"
    "  init DIR                    a starter data folder with its sources\n"
    "  convert IN OUT              a UTF-8 text made into PC characters with CR LF\n"
    "\n"
    "\"shlkit COMMAND --help\" tells more. Exit codes: 0 done, 1 bad input, 2 bad usage.\n";

}  // namespace

int main(int argc, char** argv) {
  PlatformStart(HeadlessBackend());
  if (argc < 2) {
    PrintUsageWithPictures(kUsage, stderr);
    return kExitBadUsage;
  }
  const char* command = argv[1];
  if (IsHelp(command)) {
    PrintUsageWithPictures(kUsage, stdout);
    return kExitDone;
  }
  if (std::strcmp(command, "pack") == 0) return CmdPack(argc - 2, argv + 2);
  if (std::strcmp(command, "unpack") == 0) return CmdUnpack(argc - 2, argv + 2);
  if (std::strcmp(command, "render") == 0) return CmdRender(argc - 2, argv + 2);
  if (std::strcmp(command, "print") == 0) return CmdPrint(argc - 2, argv + 2);
  if (std::strcmp(command, "lib") == 0) return CmdLib(argc - 2, argv + 2);
  if (std::strcmp(command, "screen") == 0) return CmdScreen(argc - 2, argv + 2);
  if (std::strcmp(command, "check") == 0) return CmdCheck(argc - 2, argv + 2);
  if (std::strcmp(command, "convert") == 0) return CmdConvert(argc - 2, argv + 2);
  if (std::strcmp(command, "show") == 0) return CmdShow(argc - 2, argv + 2);
  if (std::strcmp(command, "init") == 0) return CmdInit(argc - 2, argv + 2);
  Complain(std::string("unknown command '") + command + "'");
  PrintUsageWithPictures(kUsage, stderr);
  return kExitBadUsage;
}
