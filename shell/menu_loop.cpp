#include "shell/menu_loop.h"

#include <cstring>
#include <string>

#include "platform/console.h"
#include "platform/dos_host.h"
#include "platform/escaped.h"
#include "platform/keyboard.h"
#include "platform/process.h"
#include "platform/stop.h"
#include "present/text_presenter.h"
#include "shell/data_files.h"
#include "shell/dialog_texts.h"
#include "shell/prepare_text.h"
#include "shell/print_document.h"
#include "shell/shell_messages.h"

namespace {

constexpr int kEsc = 27;

// A loaded text always has its terminator inside its block: BLoad never gives more than 64 KB.
void PrepareLoadedText(TextDocument& document, const LoadedFile& file) {
  PrepareText(document, file.buffer, file.length);
}

void SetDialogText(TextDocument& dialog, char* text) {
  FarPtr start;
  start.block = reinterpret_cast<uint8_t*>(text);
  start.size = static_cast<uint32_t>(std::strlen(text)) + 1;
  dialog.pages[0] = start;
}

// A menu text without a page end gives 0 without waiting; the menu's keys still answer
// then, so the loop waits for one instead of drawing the same screen forever.
int16_t MenuKeyWithoutPageEnd() {
  for (;;) {
    const int key = KeyRead();
    if (key >= '1' && key <= '5') return static_cast<int16_t>(key - '0');
    if (key == kEsc) return 6;
  }
}

void ShowDocument(TextDocument& main, const LoadedFile& file) {
  PrepareLoadedText(main, file);
  DrawBackground();
  TextPresenter(main, TP_PAGED);
}

// Returns true when every document went to the printer, false when ESC stopped one.
bool PrintManual(TextDocument& main, ShellTexts& texts) {
  DrawBackground();
  ConsoleTextAttr(0x71);
  ConsoleGotoXY(30, 12);
  ConsolePrintRun("Printing User's Manual.");
  ConsoleTextAttr(0x74);
  ConsoleGotoXY(31, 22);
  ConsolePrintRun("Press ESC to abort");
  const LoadedFile* manual[] = {&texts.menu, &texts.quick, &texts.instruct, &texts.products};
  for (const LoadedFile* file : manual) {
    PrepareLoadedText(main, *file);
    if (PrintDocument(main) == 1) return false;
  }
  return true;
}

enum class PrintState { Options, ManualConfirm, ManualProblem, ManualPrinting, OrderConfirm, OrderProblem,
                        OrderPrinting, Done, Menu };

int16_t PresentDialog(TextDocument& dialog, char* text, int16_t mode) {
  SetDialogText(dialog, text);
  DrawBackground();
  return TextPresenter(dialog, mode);
}

void PrintDialog(TextDocument& main, TextDocument& dialog, ShellTexts& texts) {
  PrintState state = PrintState::Options;
  while (state != PrintState::Menu) {
    switch (state) {
      case PrintState::Options: {
        const int16_t choice = PresentDialog(dialog, PrintOptionsText, TP_ONE_TWO_ESC);
        state = choice == 1 ? PrintState::ManualConfirm : choice == 2 ? PrintState::OrderConfirm : PrintState::Menu;
        break;
      }
      case PrintState::ManualConfirm:
        if (PresentDialog(dialog, ManualConfirmText, TP_ENTER_ESC) == 0)
          state = PrintState::Menu;
        else
          state = PrinterReady() == 1 ? PrintState::ManualPrinting : PrintState::ManualProblem;
        break;
      case PrintState::ManualProblem:
        PresentDialog(dialog, PrinterProblemText, TP_ENTER_ESC);
        state = PrintState::ManualConfirm;
        break;
      case PrintState::ManualPrinting:
        state = PrintManual(main, texts) ? PrintState::Done : PrintState::Menu;
        break;
      case PrintState::OrderConfirm:
        if (PresentDialog(dialog, OrderConfirmText, TP_ENTER_ESC) == 0)
          state = PrintState::Menu;
        else
          state = PrinterReady() == 1 ? PrintState::OrderPrinting : PrintState::OrderProblem;
        break;
      case PrintState::OrderProblem:
        PresentDialog(dialog, PrinterProblemText, TP_ENTER_ESC);
        state = PrintState::OrderConfirm;
        break;
      case PrintState::OrderPrinting:
        // The order confirmation screen stays while the form prints.
        PrepareLoadedText(main, texts.order);
        state = PrintDocument(main) == 1 ? PrintState::Menu : PrintState::Done;
        break;
      case PrintState::Done:
        PresentDialog(dialog, PrintDoneText, TP_KEY_ESC);
        state = PrintState::Menu;
        break;
      case PrintState::Menu:
        break;
    }
  }
}

// A name with a control byte or a slash would start a program other than the one named, or
// one outside the data folder.
bool NamesAProgramHere(const std::string& executable) {
  for (const char ch : executable)
    if (static_cast<uint8_t>(ch) < 0x20 || ch == 0x7F || ch == '/') return false;
  return true;
}

// The platform's reason why a start failed, as one more line after the shell's message;
// nothing when it has none, so the message stays as it always was.
std::string FailureLine() {
  const std::string why = ProcessExecFailure();
  return why.empty() ? why : why + "\n";
}

[[noreturn]] void StartGame(const std::string& gameExecutable, const std::vector<std::string>& shellArgs) {
  if (!NamesAProgramHere(gameExecutable))
    StopWithError(kGameNotFoundFormat, Escaped(gameExecutable).c_str(),
               "NAME.SHL holds a control byte or \"/\": only a program in this folder is started.\n");
  std::vector<std::string> args = shellArgs;
  args.emplace_back("/DETOUR");
  args.emplace_back("/NODR");
  ProcessExecv(gameExecutable.c_str(), args);
  StopWithError(kGameNotFoundFormat, gameExecutable.c_str(), FailureLine().c_str());
}

// Our own viewer, beside this program, takes the place of a TXTVIEW.EXE that is a DOS program:
// it keeps the closing screen in the terminal, where the DOS machine would show it in a window
// of its own. A native TXTVIEW.EXE runs as it is.
constexpr const char* kOwnViewer = "txtview";

[[noreturn]] void Leave(const std::vector<std::string>& shellArgs) {
  const std::vector<std::string> args = {shellArgs.empty() ? std::string("start") : shellArgs[0], kClosingLibrary,
                                         kClosingScreenChunk};
  ProcessExecv(kViewerProgram, args, ProgramBesideThisOne(kOwnViewer));
  StopWithError(kViewerNotFoundFormat, kViewerProgram, FailureLine().c_str());
}

}  // namespace

void MenuLoop(ShellTexts& texts, const std::string& gameExecutable, const std::vector<std::string>& shellArgs) {
  TextDocument main;
  SetShellWindow(main);
  static TextDocument dialog;  // all zero at start, like the shell's own
  SetShellWindow(dialog);
  dialog.bgColor = 7;
  dialog.fgColor = 0;

  for (;;) {
    main.bgColor = 7;
    main.fgColor = 0;
    PrepareLoadedText(main, texts.menu);
    DrawBackground();
    int16_t choice = TextPresenter(main, TP_MENU);
    if (choice == 0) choice = MenuKeyWithoutPageEnd();
    switch (choice) {
      case 1: ShowDocument(main, texts.quick); break;
      case 2: ShowDocument(main, texts.instruct); break;
      case 3: ShowDocument(main, texts.products); break;
      case 4: PrintDialog(main, dialog, texts); break;
      case 5: StartGame(gameExecutable, shellArgs);
      case 6: Leave(shellArgs);
      default: break;
    }
  }
}
