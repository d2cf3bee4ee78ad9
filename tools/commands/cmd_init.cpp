// shlkit init: a starter data folder that the shell runs as it is, with the sources that
// make it beside the files, for an author to edit.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <vector>

#include "loader/byte_streams.h"
#include "platform/escaped.h"
#include "shell/data_files.h"
#include "tools/commands/command_line.h"
#include "tools/encode/convert_utf8.h"
#include "tools/screen/screen_ansi.h"
#include "tools/commands/shlkit_commands.h"
#include "tools/commands/shlkit_io.h"
#include "tools/starter/starter_screens.h"
#include "tools/starter/starter_texts.h"
#include "tools/encode/vlib_writer.h"

namespace fs = std::filesystem;

namespace {

const char* const kInitHelp[] = {
    "Makes DIR (which must not exist, or be empty) a data folder that `start` runs and\n"
    "`shlkit check` passes: the seven files of the shell (BKGND.SHL, MENU.SHL, QUICK.SHL,\n"
    "INSTRUCT.SHL, PRODUCTS.SHL, ORDER.SHL, NAME.SHL), LAST.SHL with the closing screen,\n"
    "TXTVIEW.EXE (a copy of the txtview beside this shlkit) and GAME.EXE, a stand-in game\n"
    "that shows the arguments it gets. Beside them lie their sources, to edit: the\n"
    "documents in UTF-8 (menu.txt, quick.txt, instruct.txt, products.txt, order.txt), the\n"
    "screens as ANSI art in UTF-8 (background.ans, closing.ans), and rebuild.sh, which\n"
    "makes the files again from them. INSTRUCT.SHL shows every markup code. The files are\n"
    "made aside and moved into place once all are whole: an init that fails leaves nothing.\n"
    "\n"
    "Exit codes: 0 done, 1 bad input (DIR not empty, no txtview), 2 bad usage.\n"};

const char kRebuildScript[] = R"sh(#!/bin/sh
# Makes the shell's files again from the sources beside them, then checks the folder.
# shlkit is taken from PATH, or from $SHLKIT.
set -e
cd "$(dirname "$0")"
shlkit=${SHLKIT:-shlkit}
"$shlkit" convert menu.txt MENU.SHL
"$shlkit" convert quick.txt QUICK.SHL
"$shlkit" convert instruct.txt INSTRUCT.SHL
"$shlkit" convert products.txt PRODUCTS.SHL
"$shlkit" convert order.txt ORDER.SHL
"$shlkit" screen from-ansi background.ans BKGND.SHL
"$shlkit" screen from-ansi closing.ans closing.scn
"$shlkit" lib create LAST.SHL ENDSCN.SCN=closing.scn:lzss
rm closing.scn
"$shlkit" check .
)sh";

struct StarterFile {
  std::string name;
  std::string bytes;
  bool program = false;
};

// The folder's files, made in memory; false (with a message) when one cannot be made.
bool MakeStarterFiles(const fs::path& viewer, std::vector<StarterFile>& files) {
  for (const StarterDocument& document : kStarterDocuments) {
    std::string pc;
    if (!ConvertUtf8ToPc(document.text, pc).empty()) {
      Complain(std::string("the starter's ") + document.source + " has characters the PC cannot show");
      return false;
    }
    files.push_back({document.source, document.text});
    files.push_back({document.name, pc});
  }
  const std::string background = StarterBackgroundAnsi();
  const std::string closing = StarterClosingAnsi();
  files.push_back({"background.ans", background});
  files.push_back({kBackgroundFile, ScreenImageBytes(ScreenFromAnsi(background, SourceCharset::Utf8).screen)});
  files.push_back({"closing.ans", closing});
  std::string library;
  std::string problem;
  const VlibChunk chunk{kClosingScreenChunk, ScreenImageBytes(ScreenFromAnsi(closing, SourceCharset::Utf8).screen),
                        COMPRESS_LZSS};
  if (!VlibBuild({chunk}, library, problem)) {
    Complain(std::string(kClosingLibrary) + ": " + problem);
    return false;
  }
  files.push_back({kClosingLibrary, library});
  files.push_back({kGameNameFile, kStarterGameName});
  files.push_back({std::string(kStarterGameName) + kGameProgramEnding, kStarterGameScript, true});
  files.push_back({"rebuild.sh", kRebuildScript, true});
  std::string txtview;
  // The viewer is our own program: the bound only keeps a wrong file from filling memory.
  constexpr size_t kLargestViewer = size_t{256} << 20;
  if (!ReadRawFile(viewer.string(), txtview, kLargestViewer)) return false;
  files.push_back({kViewerProgram, txtview, true});
  return true;
}

// The outermost folder of `folder`'s path that does not exist yet (a link, even a dangling
// one, exists): what init makes, and so removes again when it cannot finish. Empty when
// `folder` exists.
fs::path FirstMissingFolder(const fs::path& folder) {
  std::error_code error;
  fs::path missing;
  for (fs::path at = fs::absolute(folder, error); !at.empty() && !fs::exists(fs::symlink_status(at, error));
       at = at.parent_path()) {
    missing = at;
    if (at == at.parent_path()) break;
  }
  return missing;
}

// Moves `from` to `to` unless something is there by then: a file that appeared meanwhile is
// not init's to replace. Filesystems that cannot promise that get a plain rename.
bool MoveIntoPlace(const fs::path& from, const fs::path& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  return std::rename(from.c_str(), to.c_str()) == 0;
}

// Writes the files into a working folder inside `folder`, then moves each into place: a full
// disk or any other failure leaves no file of the starter behind, nor a folder init made.
bool WriteStarterFolder(const fs::path& folder, const std::vector<StarterFile>& files) {
  std::error_code error;
  const fs::path made = FirstMissingFolder(folder);
  const auto giveUp = [&](const std::string& why) {
    if (!why.empty()) Complain(why);
    if (!made.empty()) fs::remove_all(made, error);
    return false;
  };
  fs::create_directories(folder, error);
  if (error) return giveUp("cannot make " + folder.string() + ": " + error.message());
  std::string pattern = (folder / ".shlkit-init-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return giveUp("cannot write in " + folder.string() + ": " + std::strerror(errno));
  const fs::path work = pattern;
  bool written = true;
  for (const StarterFile& file : files) {
    const fs::path path = work / file.name;
    written = WriteFileWhole(path.string(), file.bytes);
    if (!written) break;
    if (file.program) fs::permissions(path, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                                      fs::perm_options::add, error);
  }
  std::vector<fs::path> placed;
  for (size_t i = 0; written && i < files.size(); ++i) {
    const fs::path target = folder / files[i].name;
    written = MoveIntoPlace(work / files[i].name, target);
    if (written) placed.push_back(target);
    else Complain("cannot write " + target.string() + ": " + std::strerror(errno));
  }
  if (!written)
    for (const fs::path& path : placed) fs::remove(path, error);
  fs::remove_all(work, error);
  return written || giveUp("");
}

}  // namespace

const CommandTable kInitCommand = {
    .path = "shlkit init",
    .summary = "a starter data folder with its sources",
    .operands = "DIR",
    .minOperands = 1,
    .maxOperands = 1,
    .help = kInitHelp,
};

int CmdInit(int argc, char** argv) {
  CommandLine line;
  if (const int parsed = ParseCommandLine(kInitCommand, argc, argv, line); parsed != kGoOn) return parsed;
  const fs::path folder = line.operands[0];
  if (!NewOrEmptyFolder(folder.string(), "init")) return kExitBadInput;
  // The viewer that the folder gets is the one built beside this shlkit.
  const std::string beside = ThisProgramsFolder();
  const fs::path viewer = fs::path(beside) / "txtview";
  std::error_code error;
  if (beside.empty() || !fs::is_regular_file(viewer, error)) {
    Complain("no txtview beside this shlkit (" + viewer.string() + ") to copy as " + kViewerProgram);
    return kExitBadInput;
  }
  std::vector<StarterFile> files;
  if (!MakeStarterFiles(viewer, files)) return kExitBadInput;
  if (!WriteStarterFolder(folder, files)) return kExitBadInput;
  std::printf("%s: a starter data folder; run start in it, edit the sources, then ./rebuild.sh\n",
              Escaped(folder.string()).c_str());
  return kExitDone;
}
