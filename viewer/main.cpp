// The entry of txtview.
#include "platform/backend.h"
#include "viewer/txtview.h"

int main(int argc, char** argv) {
  PlatformStartTerminal();
  TxtviewMain(argc, argv);
}
