#include "platform/terminal_dos.h"

#include <cctype>
#include <cstdlib>

#include "platform/dos_host.h"
#include "platform/dos_program.h"

namespace {

constexpr const char* kEmulator = "dosbox";
// The shell hands over to this DOS name on leaving; our own viewer keeps the closing screen in
// the terminal, where the DOS machine would show it in a window of its own.
constexpr const char* kViewerDosName = "TXTVIEW.EXE";
constexpr const char* kOwnViewer = "txtview";

bool SameLettersAnyCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

DosHandOver PlanDosHandOver(const std::string& path, const std::vector<std::string>& args) {
  const size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  DosHandOver handOver;
  handOver.folder = slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
  if (SameLettersAnyCase(name, kViewerDosName)) {
    const std::string own = ProgramBesideThisOne(kOwnViewer);
    if (!own.empty() && !IsDosProgram(own, ReadProgramFile(own))) {
      handOver.program = own;
      handOver.argv = args;
      handOver.folder.clear();  // it reads its library where the caller is
      return handOver;
    }
  }
  DosHost host;
  host.emulator = FindOnPath(kEmulator, std::getenv("PATH"));
  host.display = HostHasDisplay(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"), std::getenv("SDL_VIDEODRIVER"));
  DosStart start = PlanDosStart(name, args, host);
  handOver.refusal = start.refusal;
  handOver.ownWindow = true;
  if (!start.argv.empty()) handOver.program = start.argv.front();
  handOver.argv = std::move(start.argv);
  return handOver;
}
