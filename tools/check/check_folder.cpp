/*
 * Checks a whole data folder the way the shell and its closing-screen viewer would use it,
 * reporting file by file. CheckFolder looks up each of kShellDataFiles by DOS name rules, reports
 * the missing ones and loads the rest together through LoadLikeTheShell. Each load is then routed
 * by its name: the background to a size check, the game's name file to a name check, and every
 * other file to CheckDocument as a menu, order form or shown text. What those steps collect feeds
 * the checks that follow: the background's footer row against the shown documents, the game
 * program when its name passed, the viewer program, the closing-screen library, and a warning for
 * a DOS machine settings file.
 */
#include "tools/check/check_folder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos_host.h"
#include "platform/dos_program.h"
#include "platform/files.h"
#include "shell/data_files.h"
#include "tools/check/check_document.h"
#include "tools/check/check_footer.h"
#include "tools/check/check_load.h"
#include "tools/check/check_text.h"
#include "tools/screen/screen_image.h"
#include "viewer/viewer_messages.h"

namespace {

// The longest game name CheckGameName accepts, matching the shell's stop message.
constexpr size_t kLongestGameName = 8;
// What the DOS machine would read from the folder it runs in, were it let.
constexpr char kDosMachineSettings[] = "dosbox.conf";

std::string Join(const std::string& folder, const std::string& name) {
  // An empty folder leaves the name as it is, and a folder already ending in '/' gets no second
  // slash.
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool IsRegularFile(const std::string& path) {
  struct stat info;
  // stat follows symbolic links, so a link to a regular file counts as a regular file.
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The file that DOS would open for `name` in `folder` (letter case aside); empty when none.
std::string FindFile(const std::string& folder, const std::string& name) {
  const std::string path = DosResolveName(Join(folder, name).c_str());
  return IsRegularFile(path) ? path : std::string();
}

// Why FindFile found nothing: the programs open only regular files.
std::string NotFound(const std::string& folder, const std::string& name) {
  struct stat info;
  // If stat succeeds, something does exist under that name, such as a folder, but FindFile refused
  // it.
  return stat(DosResolveName(Join(folder, name).c_str()).c_str(), &info) == 0 ? "not a regular file" : "missing";
}

// A DOS program runs on the DOS machine, which needs no execute bit; the viewer gives way to
// our own txtview beside start.
void CheckDosProgram(const std::string& found, const std::string& name, bool isViewer, CheckReport& report) {
  // The viewer is spared the DOS name checks, since txtview runs in its place; it gets only a
  // note.
  if (isViewer) {
    AddFileFinding(report, found, Severity::Note,
                   "a DOS program: start runs the txtview beside it instead (the DOS machine, dosbox, when there is "
                   "none)");
    return;
  }
  if (!IsDosProgramName(name)) {
    AddFileFinding(report, found, Severity::Error,
                   "a DOS program whose name is not a DOS program's (up to 8 letters or digits, then .EXE or .COM): "
                   "the shell cannot start it");
    return;
  }
  // DosDeviceNamed gives the device's name when the program's name is one, and an empty string
  // otherwise.
  if (const std::string device = DosDeviceNamed(name); !device.empty()) {
    AddFileFinding(report, found, Severity::Error,
                   "a DOS program named after the DOS device " + device +
                       ", which DOS opens instead of the file: the shell cannot start it (rename it and NAME.SHL)");
    return;
  }
  AddFileFinding(report, found, Severity::Note,
                 "a DOS program: the shell starts it on the DOS machine (dosbox), with the data folder as drive C");
  // The note still stands; the warning is added only when DosHostHere finds no emulator.
  if (DosHostHere().emulator.empty())
    AddFileFinding(report, found, Severity::Warning,
                   "no DOS machine is installed to run it: install the dosbox package");
}

void CheckProgram(const std::string& folder, const std::string& name, const std::string& role, CheckReport& report) {
  // `role` names the program in the messages. A missing file is an error and a DOS program goes to
  // CheckDosProgram; any other program must pass access with X_OK for this process.
  const std::string found = FindFile(folder, name);
  if (found.empty()) {
    AddFileFinding(report, Join(folder, name), Severity::Error, NotFound(folder, name) + ": " + role + " cannot be started");
    return;
  }
  if (IsDosProgram(found, ReadProgramFile(found))) {
    CheckDosProgram(found, name, name == kViewerProgram, report);
    return;
  }
  if (access(found.c_str(), X_OK) != 0)
    AddFileFinding(report, found, Severity::Error, "not executable: " + role + " cannot be started");
}

void CheckBackground(const std::string& file, const ShellLoad& load, CheckReport& report) {
  // Only a background that is too short is refused; a longer one passes.
  if (load.bytes.size() < kScreenImageBytes)
    AddFileFinding(report, file, Severity::Error,
                   std::to_string(load.bytes.size()) + " bytes: the background is a ScreenImage of " +
                       std::to_string(kScreenImageBytes) + " (a 7-byte header and 4000 bytes of cells)");
}

// True when the name can make the game's executable name.
bool CheckGameName(const std::string& file, const ShellLoad& load, CheckReport& report) {
  // Two refusals, each returning false so that CheckFolder skips the game program: more than 8
  // bytes, or any byte up to the blank, DEL or '/'. "GAME\r\n" is only 6 bytes but fails on the
  // carriage return. Bytes from 80h up pass, and so does an empty name.
  const std::string& name = load.bytes;
  if (name.size() > kLongestGameName) {
    AddFileFinding(report, file, Severity::Error,
                   std::to_string(name.size()) + " bytes; the shell stops with \"SHELL ERRROR : Executable name "
                   "longer than 8 characters.\"");
    return false;
  }
  for (const char ch : name) {
    if (static_cast<uint8_t>(ch) <= ' ' || ch == 0x7F || ch == '/') {
      AddFileFinding(report, file, Severity::Error,
                     "the game's name \"" + name + "\" holds a blank, a line end, a control byte or \"/\": the "
                     "shell would start \"" + name + kGameProgramEnding +
                         "\" (write the name alone, with no line end)");
      return false;
    }
  }
  return true;
}

void CheckClosingScreen(const std::string& folder, CheckReport& report) {
  // A missing library, a viewer stop, a chunk that did not load, and a chunk smaller than a
  // ScreenImage each give one error. The size reported is the smaller of the chunk's size and the
  // bytes written.
  const std::string found = FindFile(folder, kClosingLibrary);
  if (found.empty()) {
    AddFileFinding(report, Join(folder, kClosingLibrary), Severity::Error,
                   NotFound(folder, kClosingLibrary) +
                       ": the viewer stops with \"" + kLibraryOpenMessage + "\"");
    return;
  }
  const ViewerLoad load = LoadLikeTheViewer(found, kClosingScreenChunk);
  const std::string chunk = std::string(" (chunk ") + kClosingScreenChunk + ")";
  if (!load.stopMessage.empty()) {
    AddFileFinding(report, found, Severity::Error, "the viewer stops with \"" + load.stopMessage + "\"" + chunk);
  } else if (!load.loaded) {
    AddFileFinding(report, found, Severity::Error,
                   std::string("the viewer stops with \"") + kChunkNotLoadedMessage + "\": no chunk " + kClosingScreenChunk +
                       ", or its data is cut short");
  } else if (load.size < kScreenImageBytes || load.written < kScreenImageBytes) {
    AddFileFinding(report, found, Severity::Error,
                   std::string(kClosingScreenChunk) + " fills " + std::to_string(std::min(load.size, load.written)) +
                       " bytes; the closing screen is a ScreenImage of " + std::to_string(kScreenImageBytes));
  }
}

}  // namespace

void CheckFolder(const std::string& folder, CheckReport& report) {
  // `paths` and `names` hold only the files that were found, at matching indexes, and `loads` is
  // read at those same indexes.
  std::vector<std::string> paths;
  std::vector<std::string> names;
  for (const char* name : kShellDataFiles) {
    const std::string found = FindFile(folder, name);
    if (found.empty()) {
      AddFileFinding(report, Join(folder, name), Severity::Error,
                     NotFound(folder, name) + ": the shell stops with \"" + ShellCannotLoadMessage(name) + "\"");
      continue;
    }
    paths.push_back(found);
    names.push_back(name);
  }
  const std::vector<ShellLoad> loads = LoadLikeTheShell(paths);
  bool gameNamed = false;
  std::string gameName;
  std::string backgroundFile;
  // Points into `loads`, which stays unchanged until the function returns.
  const std::string* background = nullptr;
  std::vector<ShownDocument> shown;
  for (size_t i = 0; i < paths.size(); ++i) {
    const ShellLoad& load = loads[i];
    const std::string& name = names[i];
    if (!load.stopMessage.empty()) {
      AddFileFinding(report, paths[i], Severity::Error, "loading it stops the shell with \"" + load.stopMessage + "\"");
      continue;
    }
    if (!load.loaded) {
      AddFileFinding(report, paths[i], Severity::Error,
                     "the shell cannot load it and stops with \"" + ShellCannotLoadMessage(name) + "\"");
      continue;
    }
    if (name == kBackgroundFile) {
      CheckBackground(paths[i], load, report);
      backgroundFile = paths[i];
      background = &load.bytes;
    } else if (name == kGameNameFile) {
      // gameName is kept even when the check fails; only gameNamed decides whether the game
      // program is looked for.
      gameNamed = CheckGameName(paths[i], load, report);
      gameName = load.bytes;
    } else {
      const DocumentRole role = RoleOfDocument(name);
      CheckDocument(paths[i], load.bytes, role, report);
      // The order form and empty files are left out of the footer check. Each shown document
      // carries its path, whether it is the menu, and its page count.
      if (role != DocumentRole::Printed && !load.bytes.empty())
        shown.push_back(ShownDocument{paths[i], role == DocumentRole::Menu, PrepareLikeTheShell(load.bytes).pageEnds.size()});
    }
  }
  // The footer check needs the background's bytes, so it is skipped when the background did not
  // load.
  if (background != nullptr) CheckFooterRow(backgroundFile, *background, shown, report);
  if (gameNamed) CheckProgram(folder, gameName + kGameProgramEnding, "the game", report);
  CheckProgram(folder, kViewerProgram, "the closing screen's viewer", report);
  CheckClosingScreen(folder, report);
  // Only the file's presence is reported, since the DOS machine does not read it from the data
  // folder.
  if (const std::string settings = FindFile(folder, kDosMachineSettings); !settings.empty())
    AddFileFinding(report, settings, Severity::Warning,
                   "settings for the DOS machine, which it does not read from the data folder: carry the ones "
                   "wanted into your own (see README)");
}
