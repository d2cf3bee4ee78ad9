/*
 * Starts the shell. The "/VER" and "/?" switches print the identity lines (and, for "/?", the
 * usage) and return 0 before the video mode is touched. Otherwise it shows the splash and keeps it
 * in view while BLoad loads, in a fixed order, the background, the five menu texts and the game's
 * name file. It then builds the game's executable name and hands the texts, that name and the
 * whole command line to MenuLoop. Any file that yields a length of 0 stops the shell with an error
 * naming that file, so the menu is reached only after every file has loaded.
 */
#include "shell/startup.h"

#include <strings.h>

#include "loader/bload.h"
#include "platform/console.h"
#include "platform/stop.h"
#include "platform/video.h"
#include "present/text_presenter.h"
#include "shell/data_files.h"
#include "shell/identity.h"
#include "shell/menu_loop.h"
#include "shell/shell_messages.h"

namespace {

// Both switches share these lines; only "/?" adds the usage after them.
void WriteIdentity() {
  StdoutPrintf("%s\n", kShellTitle);
  StdoutPrintf("%s\n", kShellCredit);
  StdoutPrintf("%s\n", kShellCopyright);
  StdoutPrintf("\n");
  StdoutPrintf("Version %s\n", kShellVersion);
}

// The three runs are placed at fixed screen cells on rows 10, 12 and 14, each column chosen for
// its own run's length.
void WriteSplash() {
  ConsoleGotoXY(40, 10);
  ConsolePrintRun("A");
  ConsoleGotoXY(31, 12);
  ConsolePrintRun("TARNWICK PUBLISHING");
  ConsoleGotoXY(35, 14);
  ConsolePrintRun("production");
}

// Loads one data file into a new block; the first that fails ends the shell.
LoadedFile LoadShellFile(const char* name) {
  LoadedFile file;
  file.length = BLoad(name, file.buffer);
  // A length of 0 is taken as failure, whatever the cause. The stop carries the formatted message
  // and also the file's name.
  if (file.length == 0) throw Stop(StopKind::Error, StopText(kCannotLoadFormat, name), name);
  return file;
}

}  // namespace

int ShellMain(int argc, char** argv) {
  ConsoleClearScreen();
  // Only the first argument is examined, compared without letter case, so "/ver" matches as well.
  if (argc > 1 && strcasecmp(argv[1], "/VER") == 0) {
    ConsoleClearScreen();
    WriteIdentity();
    return 0;
  }
  if (argc > 1 && strcasecmp(argv[1], "/?") == 0) {
    ConsoleClearScreen();
    WriteIdentity();
    StdoutPrintf("/VER - for version number\n");
    StdoutPrintf("/?   - this help\n");
    StdoutPrintf("START arg1..argn - passes parameters to game\n");
    return 0;
  }

  VideoSetMode3();
  ConsoleTextColor(15);
  WriteSplash();
  ConsoleCursorHidden();
  ConsoleFlush();  // the splash stays in view while the files load

  const LoadedFile background = LoadShellFile(kBackgroundFile);
  // The background's block goes to the global BackgroundImage rather than into the menu's texts.
  BackgroundImage = background.buffer;
  ShellTexts texts;
  texts.menu = LoadShellFile(kMenuFile);
  texts.products = LoadShellFile(kProductsFile);
  texts.instruct = LoadShellFile(kInstructFile);
  texts.quick = LoadShellFile(kQuickFile);
  texts.order = LoadShellFile(kOrderFile);
  const LoadedFile name = LoadShellFile(kGameNameFile);
  // The name file holds the executable's name without its ending, at most 8 bytes.
  if (name.length > 8) throw Stop(StopKind::Error, kLongGameNameMessage, kGameNameFile);

  // Exactly name.length bytes are copied, so the name needs no terminator in its block.
  std::string gameExecutable(reinterpret_cast<const char*>(FarAddress(name.buffer)), name.length);
  gameExecutable += kGameProgramEnding;
  // argv[0] is included; the menu loop receives the command line as it was given.
  const std::vector<std::string> shellArgs(argv, argv + argc);
  MenuLoop(texts, gameExecutable, shellArgs);
}
