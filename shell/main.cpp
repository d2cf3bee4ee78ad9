#include "platform/backend.h"
#include "platform/process.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
  PlatformStartTerminal();
  ProcessExit(ShellMain(argc, argv));
}
