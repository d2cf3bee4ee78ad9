// The entry of txtview.
#include "platform/start.h"
#include "platform/terminal_backend.h"
#include "viewer/txtview.h"

int main(int argc, char** argv) {
  PlatformStart(TerminalBackend());
  TxtviewMain(argc, argv);
}
