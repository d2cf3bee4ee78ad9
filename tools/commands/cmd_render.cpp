// shlkit render: a page of a document laid out by the shell's own TextPresenter on the
// in-memory console, written as raw cells, a ScreenImage, UTF-8 text or an ANSI picture.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/farheap.h"
#include "platform/headless.h"
#include "platform/scan_codes.h"
#include "platform/video.h"
#include "present/markup.h"
#include "present/text_presenter.h"
#include "tools/commands/command_line.h"
#include "tools/commands/present_setup.h"
#include "tools/screen/screen_image.h"
#include "tools/screen/screen_png.h"
#include "tools/commands/shlkit_commands.h"
#include "tools/commands/output_format.h"
#include "tools/commands/shlkit_io.h"

namespace {

const char* const kRenderHelp[] = {
    "Lays out the markup document DOC (stored or \"CMP1\") exactly as the shell shows it:\n"
    "its last byte becomes the terminator, window columns 5 to 75 from row 3, black on\n"
    "light grey, over the background SCREEN (a ScreenImage such as BKGND.SHL; without it,\n"
    "blank cells of attribute 07h). The screen is taken when the shell waits for a key\n"
    "on page N (1-based, default 1), or when the document ends without waiting.\n"
    "\n"
    "  --mode menu|paged|anykey|enter-esc|key-esc|one-two-esc   (default paged; a document\n"
    "         of one page in paged or anykey mode is shown with the any-key footer)\n"
    "  --out FILE   by its ending: .bin the 4000 bytes of video memory, .scn a ScreenImage\n"
    "               (7-byte header FDh, segment B800h, offset 0, length 4000, then the\n"
    "               cells), .txt the 25 rows as UTF-8 text, .ans an ANSI picture for cat,\n"
    "               .png a 640x400 picture in the PC's 8x16 glyphs and VGA colours.\n"
    "               FILE - is standard output (./- a file named -).\n"
    "  --format bin|scn|txt|ans|png   what to write when FILE has none of those endings;\n"
    "               standard output gets the ANSI picture unless --format says otherwise.\n"
    "               On a terminal a picture (txt, ans) comes in the terminal's character\n"
    "               set, and the other formats are refused.\n"
    "\n"
    "Every data file is read as the shell reads it: at most 65535 bytes, a larger one refused.\n"
    "Exit codes: 0 done, 1 bad input, 2 bad usage.\n"};

// Only --out is required; without the others, RenderRequest's defaults stand: no background, paged
// mode, page 1, and a format chosen from the ending of --out.
const OptionRow kRenderOptions[] = {
    {.name = "background", .value = "SCREEN"},
    {.name = "mode", .value = "MODE"},
    {.name = "page", .value = "N"},
    {.name = "out", .value = "FILE", .required = true},
    {.name = "format", .value = "F"},
};

}  // namespace

const CommandTable kRenderCommand = {
    .path = "shlkit render",
    .summary = "a document page as the shell shows it",
    .operands = "DOC",
    .minOperands = 1,
    .maxOperands = 1,
    .options = kRenderOptions,
    .help = kRenderHelp,
    .offersPictures = true,
};

namespace {

struct RenderRequest {
  std::string document;
  std::string background;
  std::string out;
  std::string formatOption;  // --format
  // ChooseFormat sets this from out and formatOption; it stays Unknown only until ParseRequest has
  // run.
  OutputFormat format = OutputFormat::Unknown;
  int16_t mode = TP_PAGED;
  int page = 1;
};

// Takes only a whole decimal number from 1 to kMostPages. "3" gives 3, while "", "3x", "0" and
// anything above kMostPages are refused and leave page unchanged.
bool ParsePage(const char* text, int& page) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || value < 1 || value > kMostPages) return false;
  page = static_cast<int>(value);
  return true;
}

// kGoOn when the request is whole; otherwise the exit code (help included).
int ParseRequest(int argc, char** argv, RenderRequest& request) {
  CommandLine line;
  if (const int parsed = ParseCommandLine(kRenderCommand, argc, argv, line); parsed != kGoOn) return parsed;
  request.document = line.operands[0];
  request.background = line.Value("background");
  request.out = line.Value("out");
  request.formatOption = line.Value("format");
  // --format is checked on its own first, so a bad name is reported as such and not as a bad --out
  // ending. Prn is a name FormatNamed knows but render cannot write.
  if (line.Has("format")) {
    const OutputFormat named = FormatNamed(request.formatOption);
    if (named == OutputFormat::Unknown || named == OutputFormat::Prn)
      return UsageError(kRenderCommand, "--format takes bin, scn, txt, ans or png, not '" + request.formatOption + "'");
  }
  if (line.Has("page") && !ParsePage(line.Value("page").c_str(), request.page))
    return UsageError(kRenderCommand, "--page takes a page number from 1 to " + std::to_string(kMostPages) + ", not '" +
                                          line.Value("page") + "'");
  if (line.Has("mode") && !ModeByName(line.Value("mode"), request.mode))
    return UsageError(kRenderCommand, "unknown mode '" + line.Value("mode") + "'");
  // Ans is the fallback passed to ChooseFormat. An Unknown or Prn result is refused just below as
  // a usage error.
  request.format = ChooseFormat(request.out, request.formatOption, OutputFormat::Ans);
  if (request.format == OutputFormat::Unknown || request.format == OutputFormat::Prn)
    return UsageError(kRenderCommand,
                      "--out must end in .bin, .scn, .txt, .ans or .png, or --format must say which: " + request.out);
  // A format that is not a picture is refused on a terminal with the usage exit code, before any
  // file is loaded.
  if (GoesToTerminal(request.out) && !IsPicture(request.format)) {
    Complain(RefusedOnTerminal(request.out));
    return kExitBadUsage;
  }
  // PNG readiness is checked here so that its failure is a usage error, found before the document
  // is loaded or presented.
  if (std::string problem; request.format == OutputFormat::Png && !PngOutputReady(problem)) {
    Complain(request.out + ": " + problem);
    return kExitBadUsage;
  }
  return kGoOn;
}

// Runs the presenter with page-forward keys scripted up to the page asked for; the screen
// is complete when the presenter asks for a key past the script (or returns without one).
bool PresentPage(const RenderRequest& request, TextDocument& document) {
  // The mode shown can differ from the one asked for. Only a shown paged mode can reach a page
  // above 1.
  const int16_t shownMode = ShownMode(request.mode, document);
  // Example: for a 3-page document in paged mode, --page 4 is refused with "shows 3 page(s)". In
  // any other shown mode, every page above 1 is refused with "shows 1 page(s)".
  if (request.page > 1 && (shownMode != TP_PAGED || request.page > document.numPages)) {
    Complain(request.document + " shows " + std::to_string(shownMode == TP_PAGED ? document.numPages : 1) +
             " page(s) in this mode; there is no page " + std::to_string(request.page));
    return false;
  }
  // Each turn scripts the pair 0, kScanPageDown, which turns one page forward: --page 3 queues two
  // pairs and --page 1 none.
  for (int turn = 1; turn < request.page; ++turn) HeadlessScriptKeys({0, kScanPageDown});
  DrawBackground();
  bool waiting = false;  // for a key on the page asked for: the page is complete
  const bool presented = RunNamingStops(request.document, [&] {
    // HeadlessRun returns false when the presenter waits for a key beyond the script, and that is
    // when the asked page is on screen.
    waiting = !HeadlessRun([&] { TextPresenter(document, request.mode); });
  });
  if (!presented) return false;
  if (waiting) return true;
  // The presenter returned on its own. If scripted turns are still unread, the document ended
  // short of the asked page; if none are left, the final screen is the page.
  if (HeadlessKeysLeft() > 0) {
    Complain(request.document + " ends before page " + std::to_string(request.page));
    return false;
  }
  return true;
}

// Txt and Ans become text through CellsAsText. Any other format is the kVideoBytes of cells as
// they stand, with kScreenImageHeader in front for Scn.
std::string FormatScreen(const uint8_t* cells, OutputFormat format, bool forTerminal) {
  if (format == OutputFormat::Txt || format == OutputFormat::Ans)
    return CellsAsText(cells, format == OutputFormat::Ans, forTerminal);
  std::string out;
  if (format == OutputFormat::Scn) out.assign(reinterpret_cast<const char*>(kScreenImageHeader), kScreenHeaderBytes);
  out.append(reinterpret_cast<const char*>(cells), kVideoBytes);
  return out;
}

bool WriteScreen(const RenderRequest& request) {
  // Every format but PNG is built in memory by FormatScreen and written whole, with the terminal
  // flag set when out goes to a terminal.
  if (request.format != OutputFormat::Png)
    return WriteFileWhole(request.out, FormatScreen(VideoMemory(), request.format, GoesToTerminal(request.out)));
  // For PNG the cells are copied out of video memory into a ScreenCells for ScreenToPng, and its
  // problem text is reported against the output name.
  ScreenCells screen;
  std::memcpy(screen.bytes.data(), VideoMemory(), kScreenCellBytes);
  std::string png;
  std::string problem;
  if (!ScreenToPng(screen, png, problem)) {
    Complain(request.out + ": " + problem);
    return false;
  }
  return WriteFileWhole(request.out, png);
}

}  // namespace

int CmdRender(int argc, char** argv) {
  RenderRequest request;
  if (const int parsed = ParseRequest(argc, argv, request); parsed != kGoOn) return parsed;

  TextDocument document;
  // The chain below runs in order and stops at the first false, so any failing step leaves this
  // exit code of 1.
  int result = kExitBadInput;
  if (LoadShellDocument(request.document, document) && LoadBackgroundImage(request.background) && PresentPage(request, document) &&
      WriteScreen(request))
    result = kExitDone;
  FarFree(document.text);
  FarFree(BackgroundImage);
  return result;
}
