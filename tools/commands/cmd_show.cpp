// shlkit show: a document in the terminal as the shell shows it, by the shell's own
// TextPresenter, drawn again whenever the document or its background changes on disk.
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "platform/console.h"
#include "platform/escaped.h"
#include "platform/farheap.h"
#include "platform/keyboard.h"
#include "platform/process.h"
#include "platform/scan_codes.h"
#include "platform/start.h"
#include "platform/stop.h"
#include "platform/video.h"
#include "present/text_presenter.h"
#include "tools/commands/command_line.h"
#include "tools/commands/present_setup.h"
#include "tools/commands/shlkit_commands.h"
#include "tools/commands/shlkit_io.h"
#include "tools/commands/show_backend.h"

namespace {

const char* const kShowHelp[] = {
    "Shows the markup document DOC (stored or \"CMP1\") in this terminal exactly as the\n"
    "shell shows it, and as `shlkit render` draws it: window columns 5 to 75 from row 3,\n"
    "black on light grey, over the background SCREEN (without it, blank cells of attribute\n"
    "07h), with the footer and keys of MODE (menu, paged, anykey, enter-esc, key-esc,\n"
    "one-two-esc; default paged). The arrow and page keys turn pages; ESC ends it.\n"
    "\n"
    "DOC and SCREEN are watched: when either changes on disk, the same page is drawn again\n"
    "from the new files. Edit in one window, read in another.\n"
    "\n"
    "Exit codes: 0 done, 1 bad input (or no terminal), 2 bad usage.\n"};

const OptionRow kShowOptions[] = {
    {.name = "background", .value = "SCREEN"},
    {.name = "mode", .value = "MODE"},
};

constexpr int kEsc = 27;
constexpr int kPageNumberColumn = 35;  // where the paged footer's "Page N of M" begins
constexpr int kPageNumberRow = 25;

struct ShowRequest {
  std::string document;
  std::string background;
  int16_t mode = TP_PAGED;
};

}  // namespace

const CommandTable kShowCommand = {
    .path = "shlkit show",
    .summary = "a document in this terminal, redrawn as it is edited",
    .operands = "DOC",
    .minOperands = 1,
    .maxOperands = 1,
    .options = kShowOptions,
    .help = kShowHelp,
};

namespace {

// kGoOn with a whole request, or the exit code to return (help included).
int ParseRequest(int argc, char** argv, ShowRequest& request) {
  CommandLine line;
  if (const int parsed = ParseCommandLine(kShowCommand, argc, argv, line); parsed != kGoOn) return parsed;
  request.document = line.operands[0];
  request.background = line.Value("background");
  if (line.Has("mode") && !ModeByName(line.Value("mode"), request.mode))
    return UsageError(kShowCommand, "unknown mode '" + line.Value("mode") + "'");
  return kGoOn;
}

bool LoadFiles(const ShowRequest& request, TextDocument& document) {
  if (!LoadShellDocument(request.document, document)) return false;
  if (LoadBackgroundImage(request.background)) return true;
  FarFree(document.text);
  return false;
}

void FreeFiles(TextDocument& document) {
  FarFree(document.text);
  FarFree(BackgroundImage);
  BackgroundImage = FarPtr{};
}

// Loads the files with what the loaders say kept from the terminal: it goes into `said`.
bool LoadFilesQuietly(const ShowRequest& request, TextDocument& document, std::string& said) {
  std::fflush(stderr);
  FILE* capture = std::tmpfile();
  const int keptError = dup(STDERR_FILENO);
  if (capture == nullptr || keptError < 0) {
    if (capture != nullptr) std::fclose(capture);
    said = "cannot load the files now";
    return false;
  }
  dup2(fileno(capture), STDERR_FILENO);
  const bool loaded = LoadFiles(request, document);
  std::fflush(stderr);
  dup2(keptError, STDERR_FILENO);
  close(keptError);
  std::rewind(capture);
  said.clear();
  for (int c = std::fgetc(capture); c != EOF && c != '\n'; c = std::fgetc(capture)) said += static_cast<char>(c);
  std::fclose(capture);
  return loaded;
}

// The page number that the paged footer shows, or 1 when it shows none.
int PageOnScreen() {
  const uint8_t* cell = VideoMemory() + ((kPageNumberRow - 1) * kScreenColumns + kPageNumberColumn - 1) * 2;
  const char* label = "Page ";
  for (int i = 0; label[i] != '\0'; ++i, cell += 2)
    if (cell[0] != static_cast<uint8_t>(label[i])) return 1;
  int page = 0;
  for (; cell[0] >= '0' && cell[0] <= '9' && page < 1000; cell += 2) page = page * 10 + (cell[0] - '0');
  return page > 0 ? page : 1;
}

// The files could not be loaded: the reason on the top row, until they change or ESC.
void ShowProblem(const std::string& said) {
  ConsoleTextAttr(0x07);
  ConsoleClearScreen();
  ConsoleTextAttr(0x4F);
  ConsoleGotoXY(1, 1);
  ConsolePrintRun(said.substr(0, kScreenColumns).c_str());
  ConsoleTextAttr(0x07);
  ConsoleGotoXY(1, 3);
  ConsolePrintRun("Waiting for the files to change; ESC ends.");
}

// Waits for ESC (true) or a change of the files (false); other keys are ignored.
bool WaitForEscapeOrChange() {
  try {
    for (;;) {
      KeyRead();
      if (ShowTakeEscape()) return true;
    }
  } catch (const SourceChanged&) {
    return false;
  }
}

// One presentation of the files as they stand, from `page`. True when ESC ended it; false
// when the files changed (`page` is then the page that was shown).
bool PresentOnce(const ShowRequest& request, int& page) {
  std::vector<std::string> watched = {request.document};
  if (!request.background.empty()) watched.push_back(request.background);
  ShowWatch(watched);
  TextDocument document;
  std::string said;
  if (!LoadFilesQuietly(request, document, said)) {
    ShowProblem(said);
    return WaitForEscapeOrChange();
  }
  const int asked = page;  // kept when this text cannot be shown: the next one opens there
  const bool paged = ShownMode(request.mode, document) == TP_PAGED;
  if (!paged || page < 1) page = 1;
  if (page > document.numPages) page = document.numPages > 0 ? document.numPages : 1;
  for (int turn = 1; turn < page; ++turn) ShowQueueKeys({0, kScanPageDown});
  ShowTakeEscape();
  DrawBackground();
  bool escape = false;
  std::string stopped;  // why the presenter stopped on this text, when it did
  try {
    TextPresenter(document, request.mode);
    // Ended by ESC, by a key of its own (a menu number, any key) or without waiting at all:
    // in the last two cases the same screen stays until ESC or a change.
    escape = ShowTakeEscape() || WaitForEscapeOrChange();
  } catch (const SourceChanged&) {
    if (paged) page = PageOnScreen();
  } catch (const Stop& stop) {
    // A text the shell would stop on (a half-written one, say) is a reason to show; a terminal
    // that cannot serve ends the command.
    if (stop.kind() != StopKind::Error && stop.kind() != StopKind::RefusedStream) {
      FreeFiles(document);
      throw;
    }
    stopped = request.document + ": " + stop.line();
    page = asked;
  }
  FreeFiles(document);
  if (stopped.empty()) return escape;
  ShowProblem(Escaped("shlkit: " + stopped));
  return WaitForEscapeOrChange();
}

// Keys come from the terminal on the input; without one, the wait for a key would never end.
bool TerminalForKeys() {
  if (!isatty(STDIN_FILENO)) return false;
  const int terminal = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (terminal < 0) return false;
  close(terminal);
  return true;
}

}  // namespace

int CmdShow(int argc, char** argv) {
  ShowRequest request;
  if (const int parsed = ParseRequest(argc, argv, request); parsed != kGoOn) return parsed;

  // Files that cannot be loaded are said here, before the terminal is taken over.
  TextDocument document;
  if (!LoadFiles(request, document)) return kExitBadInput;
  FreeFiles(document);
  if (!TerminalForKeys()) {
    std::fprintf(stderr, "%s: no terminal to read keys from\n", kShowCommand.path);
    return kExitBadInput;
  }

  PlatformStart(ShowBackend());
  ConsoleCursorHidden();  // as the shell shows its pages; the program's exit shows it again
  int code = kExitDone;
  try {
    int page = 1;
    while (!PresentOnce(request, page)) {
    }
  } catch (const Stop& stop) {
    std::fflush(stdout);
    Complain(stop.line());
    code = kExitBadInput;
  }
  ProcessExit(code);
}
