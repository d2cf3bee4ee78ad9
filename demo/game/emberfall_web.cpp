// Emberfall in a page: the web build of the demo's game, started by the page's site table.
#include "demo/game/emberfall.h"
#include "platform/start.h"
#include "platform/web_backend.h"

int main(int argc, char** argv) {
  PlatformStart(WebBackend());
  PlayEmberfall(argc, argv);
}
