// shlkit web: a data folder as a static site, run in the page by the web runtime that
// scripts/build-web.sh builds (or that `cmake --install` put beside an installed shlkit).
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "platform/escaped.h"
#include "platform/files.h"
#include "shell/data_files.h"
#include "tools/commands/command_line.h"
#include "tools/commands/shlkit_commands.h"
#include "tools/commands/shlkit_io.h"

namespace fs = std::filesystem;

namespace {

const char* const kWebHelp[] = {
    "Makes OUT (which must not exist, or be empty) a static site that runs the data folder\n"
    "DIR in a web page: the shell, its documents, printing and the closing screen, drawn in\n"
    "a browser terminal. Serve OUT with any static web server and open its index.html;\n"
    "?args=A+B in the address gives the shell its arguments.\n"
    "\n"
    "The site holds the web runtime, the shell's data files and LAST.SHL from DIR (under\n"
    "data/), and site.json: the files the page reads at start, and the table from the\n"
    "programs the shell starts to the web programs the page runs. TXTVIEW.EXE is our viewer;\n"
    "the game (NAME.SHL with .EXE) is started only when --game gives its web build, else the\n"
    "shell's message says that the game runs outside the browser.\n"
    "\n"
    "  --game FILE   the game's web build: an ES module made by emcc (-sMODULARIZE\n"
    "                -sEXPORT_ES6, on the platform's web backend), X.mjs (X of letters,\n"
    "                digits, . _ -), with the X.wasm it loads beside it.\n"
    "\n"
    "Exit codes: 0 done, 1 bad input (OUT not empty, no web runtime), 2 bad usage.\n"};

const OptionRow kWebOptions[] = {
    {.name = "game", .value = "FILE"},
};

// The web runtime beside this shlkit, as installed (bin/../share/textshell/web); in a build
// folder scripts/build-web.sh links it there. Empty when there is none.
fs::path FindWebRuntime() {
  const std::string beside = ThisProgramsFolder();
  const fs::path folder = fs::path(beside) / ".." / "share" / "textshell" / "web";
  std::error_code error;
  if (!beside.empty() && fs::is_regular_file(folder / "index.html", error) && fs::is_regular_file(folder / "wasm" / "textshell.wasm", error))
    return folder;
  return {};
}

std::string JsonString(const std::string& text) {
  std::string json = "\"";
  for (const char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    if (ch == '"' || ch == '\\') {
      json += '\\';
      json += ch;
    } else if (byte < 0x20 || byte >= 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      json += escaped;
    } else {
      json += ch;
    }
  }
  return json + '"';
}

// The game's web build: X.mjs, in characters that keep it one plain file name in the site
// (the page runs only such names from its games folder).
bool CheckGameModule(const fs::path& module, std::string& problem) {
  static const std::regex kModuleName("[A-Za-z0-9][A-Za-z0-9._-]*\\.mjs");
  std::error_code error;
  if (!std::regex_match(module.filename().string(), kModuleName)) {
    problem = module.string() + ": a game's web build is X.mjs (X of letters, digits, . _ -)";
    return false;
  }
  if (!fs::is_regular_file(module, error)) {
    problem = module.string() + ": no such file";
    return false;
  }
  return true;
}

bool CopyInto(const fs::path& from, const fs::path& to) {
  std::error_code error;
  fs::create_directories(to.parent_path(), error);
  if (!error) fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing, error);
  if (error) Complain("cannot copy " + from.string() + " to " + to.string() + ": " + error.message());
  return !error;
}

// The game's name as the shell builds it (NAME.SHL's bytes and ".EXE"), in capitals as the
// page looks names up.
bool ReadGameName(const fs::path& folder, std::string& name) {
  std::string bytes;
  if (!LoadDataFile(DosResolveName((folder / kGameNameFile).c_str()), bytes)) return false;
  name = bytes + kGameProgramEnding;
  for (char& ch : name)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return true;
}

// The game's module (when given), the runtime, the data files and the table, into `site`.
bool WriteSite(const fs::path& folder, const fs::path& site, const fs::path& runtime, const std::string& game) {
  std::error_code error;
  std::string gameEntry;
  std::string gameName;
  if (!game.empty()) {
    const fs::path module = game;
    if (!ReadGameName(folder, gameName)) return false;
    if (!CopyInto(module, site / "games" / module.filename())) return false;
    const fs::path wasm = fs::path(module).replace_extension(".wasm");
    if (fs::is_regular_file(wasm, error) && !CopyInto(wasm, site / "games" / wasm.filename())) return false;
    gameEntry = "games/" + module.filename().string();
  }
  if (!CopyInto(runtime, site)) return false;

  // The files that start and the viewer read, as DIR names them; one that is missing is left
  // out, and the page's shell says so as it would in a terminal.
  std::vector<std::string> wanted(std::begin(kShellDataFiles), std::end(kShellDataFiles));
  wanted.emplace_back(kClosingLibrary);
  std::string files;
  for (const std::string& name : wanted) {
    const fs::path found = DosResolveName((folder / name).c_str());
    if (!fs::is_regular_file(found, error)) continue;
    if (!CopyInto(found, site / "data" / found.filename())) return false;
    files += (files.empty() ? "" : ", ") + JsonString(found.filename().string());
  }
  std::string programs = JsonString(kViewerProgram) + ": \"txtview\"";
  if (!gameEntry.empty()) programs += ", " + JsonString(gameName) + ": " + JsonString(gameEntry);
  const std::string table = "{\n  \"files\": [" + files + "],\n  \"programs\": {" + programs + "}\n}\n";
  return WriteFileWhole((site / "site.json").string(), table);
}

}  // namespace

const CommandTable kWebCommand = {
    .path = "shlkit web",
    .summary = "a data folder as a static site that runs it in a web page",
    .operands = "DIR OUT",
    .minOperands = 2,
    .maxOperands = 2,
    .options = kWebOptions,
    .help = kWebHelp,
};

int CmdWeb(int argc, char** argv) {
  CommandLine line;
  if (const int parsed = ParseCommandLine(kWebCommand, argc, argv, line); parsed != kGoOn) return parsed;
  const fs::path folder = line.operands[0];
  const fs::path site = line.operands[1];
  std::error_code error;
  if (!fs::is_directory(folder, error)) {
    Complain(folder.string() + " is not a folder");
    return kExitBadInput;
  }
  if (!NewOrEmptyFolder(site.string(), "web")) return kExitBadInput;
  const bool siteExisted = fs::exists(site, error);
  const fs::path runtime = FindWebRuntime();
  if (runtime.empty()) {
    std::fputs("shlkit web: no web runtime (build it with scripts/build-web.sh)\n", stderr);
    return kExitBadInput;
  }
  const std::string game = line.Value("game");
  std::string problem;
  if (!game.empty() && !CheckGameModule(game, problem)) {
    Complain(problem);
    return kExitBadInput;
  }
  if (!WriteSite(folder, site, runtime, game)) {
    // Nothing half made stays: OUT as it was found.
    if (siteExisted)
      for (const fs::directory_entry& entry : fs::directory_iterator(site, error)) fs::remove_all(entry.path(), error);
    else
      fs::remove_all(site, error);
    return kExitBadInput;
  }
  std::printf("%s: a static site of %s; serve it and open index.html\n", Escaped(site.string()).c_str(),
              Escaped(folder.string()).c_str());
  return kExitDone;
}
