// The entry of the web runtime: one module holds the shell and the viewer, and the name the
// page starts it under (its thisProgram) chooses which runs.
#include <cstring>

#include "platform/start.h"
#include "platform/web_backend.h"
#include "shell/shell_run.h"
#include "viewer/txtview.h"

int main(int argc, char** argv) {
  PlatformStart(WebBackend());
  const char* name = argc > 0 ? argv[0] : "";
  if (const char* slash = std::strrchr(name, '/')) name = slash + 1;
  if (std::strcmp(name, "txtview") == 0) TxtviewMain(argc, argv);
  ShellRun(argc, argv);
}
