// Placeholder: this command lands with its own work.
#include "tools/shlkit_commands.h"
#include "tools/shlkit_io.h"

int CmdCheck(int, char**) {
  Complain("this command is not built yet");
  return kExitBadUsage;
}
