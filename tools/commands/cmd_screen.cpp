// shlkit screen: ScreenImages from ANSI art or plain text, and back to ANSI art or a picture.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/screen/screen_ansi.h"
#include "tools/screen/screen_image.h"
#include "tools/screen/screen_png.h"
#include "tools/screen/screen_text.h"
#include "tools/commands/shlkit_commands.h"
#include "tools/commands/output_format.h"
#include "tools/commands/shlkit_io.h"

namespace {

const char kScreenUsage[] =
    "usage: shlkit screen from-ansi IN OUT [--cp437|--utf8] [--format scn|ans|txt]\n"
    "       shlkit screen from-text IN OUT [--attr HEX] [--cp437|--utf8] [--format scn|ans|txt]\n"
    "       shlkit screen to-ansi IN OUT\n"
    "       shlkit screen to-png IN OUT\n"
    "\n"
    "A ScreenImage (BKGND.SHL, the closing screen) is a 7-byte header (FDh, segment B800h,\n"
    "offset 0, length 4000) and the 4000 bytes of an 80x25 text screen: character then\n"
    "attribute, row by row.\n"
    "\n"
    "  from-ansi  IN is ANSI art in PC characters (CP437) or UTF-8. Understood: CR; LF;\n"
    "             ESC[r;cH and f; ESC[nA B C D; ESC[s and u; ESC[J and K (0, 1, 2); ESC[...m\n"
    "             with 0, 1 (bright text), 5 (blink, attribute bit 7), 22, 25, 30-37, 39,\n"
    "             40-47, 49, 90-97 (bright text), 100-107 (attribute bit 7). The art is\n"
    "             drawn on a canvas as tall as it runs, as art viewers show it: rows, also\n"
    "             in ESC[r;cH, are the canvas's; rows 1 to 25 are kept, text below them is\n"
    "             dropped. Writing past column 80 wraps at once. A SAUCE record and\n"
    "             the end-of-file mark 1Ah before it are ignored; any other 1Ah is\n"
    "             skipped with a warning and the art goes on. Every other character is\n"
    "             drawn; ESC[<n~ puts character n at the cursor without moving it.\n"
    "  from-text  IN is plain text in PC characters or UTF-8: line N fills row N, cut at\n"
    "             80 characters and padded with blanks; lines past the 25th are dropped.\n"
    "             --attr HEX sets the attribute of every cell (default 07: light grey on\n"
    "             black; 1F is white on blue).\n"
    "  IN of from-ansi and from-text is read as UTF-8 when it is valid UTF-8 holding\n"
    "             characters of two bytes or more and carries no SAUCE record, else as\n"
    "             CP437; --utf8 and --cp437 say which. A UTF-8 character becomes the PC\n"
    "             character that shows it (as in convert); one that has none becomes '?'.\n"
    "  to-ansi    ANSI art in PC characters that from-ansi reads back to the same screen.\n"
    "             Characters that a terminal would act on (07h-0Fh, 1Ah, 1Bh, 7Fh) are\n"
    "             written as ESC[<n~; all others as they are.\n"
    "  to-png     a 640x400 PNG picture: the PC's 8x16 glyphs in the VGA palette.\n"
    "\n"
    "IN of to-ansi and to-png is loaded as the shell loads its files (stored or \"CMP1\"), so\n"
    "it holds at most 65535 bytes; IN of from-ansi and from-text at most 1048576 bytes. A\n"
    "larger IN is refused before it is read.\n"
    "OUT - is standard output (./- a file named -). from-ansi and from-text write a\n"
    "ScreenImage, or, with --format ans or txt, the screen as an ANSI or text picture;\n"
    "to standard output the ANSI picture unless --format says otherwise. On a terminal a\n"
    "picture (and to-ansi's art) comes in the terminal's character set, and ScreenImages\n"
    "and PNG pictures are refused.\n"
    "Exit codes: 0 done, 1 bad input, 2 bad usage.\n";

std::string Count(size_t count, const std::string& thing) {
  return std::to_string(count) + " " + thing + (count == 1 ? "" : "s");
}

int BadUsage(const std::string& message) {
  Complain(message);
  PrintUsageWithPictures(kScreenUsage, stderr);
  return kExitBadUsage;
}

bool ParseAttribute(const char* text, uint8_t& attribute) {
  const size_t length = std::strlen(text);
  if (length < 1 || length > 2) return false;
  char* end = nullptr;
  const unsigned long value = std::strtoul(text, &end, 16);
  if (*end != '\0' || text[0] == '-' || text[0] == '+') return false;
  attribute = static_cast<uint8_t>(value);
  return true;
}

bool LoadScreenImage(const std::string& path, ScreenCells& screen) {
  std::string image;
  if (!LoadDataFile(path, image)) return false;
  if (!ScreenFromImage(image, screen)) {
    Complain(path + ": " + std::to_string(image.size()) + " bytes; a ScreenImage holds " +
             std::to_string(kScreenImageBytes));
    return false;
  }
  return true;
}

void ReportUnmapped(const std::string& in, const ScreenSource& source) {
  if (source.unmapped > 0) Complain(in + ": " + DescribeUnmapped(source));
}

// A made screen as OUT asks: a ScreenImage, or a picture to look at (in the terminal's own
// character set when OUT is the terminal, where a ScreenImage is refused).
bool WriteMadeScreen(const ScreenCells& screen, const std::string& out, OutputFormat format) {
  if (format == OutputFormat::Scn) return WriteFileWhole(out, ScreenImageBytes(screen));
  return WriteFileWhole(out, CellsAsText(screen.bytes.data(), format == OutputFormat::Ans, GoesToTerminal(out)));
}

int FromAnsi(const std::string& in, const std::string& out, SourceCharset charset, OutputFormat format) {
  std::string ansi;
  if (!ReadRawFile(in, ansi, kLargestScreenSource)) return kExitBadInput;
  const AnsiImport imported = ScreenFromAnsi(ansi, charset);
  for (const size_t at : imported.strayEndOfFileMarks)
    Complain(in + ": end-of-file mark 1Ah at offset " + std::to_string(at) +
             " with no SAUCE record after it: skipped, the art goes on");
  ReportUnmapped(in, imported.source);
  if (imported.droppedCharacters > 0)
    Complain(in + ": " + Count(imported.droppedCharacters, "character") + " below row 25 dropped");
  return WriteMadeScreen(imported.screen, out, format) ? kExitDone : kExitBadInput;
}

int FromText(const std::string& in, const std::string& out, uint8_t attribute, SourceCharset charset,
             OutputFormat format) {
  std::string text;
  if (!ReadRawFile(in, text, kLargestScreenSource)) return kExitBadInput;
  const TextImport imported = ScreenFromText(text, attribute, charset);
  ReportUnmapped(in, imported.source);
  if (imported.linesCut > 0) Complain(in + ": " + Count(imported.linesCut, "line") + " cut at 80 characters");
  if (imported.linesDropped > 0) Complain(in + ": " + Count(imported.linesDropped, "line") + " after the 25th dropped");
  return WriteMadeScreen(imported.screen, out, format) ? kExitDone : kExitBadInput;
}

int ToAnsi(const std::string& in, const std::string& out) {
  ScreenCells screen;
  if (!LoadScreenImage(in, screen)) return kExitBadInput;
  // A terminal is shown the picture in its own character set; anywhere else it is ANSI art in
  // PC characters that from-ansi reads back.
  const std::string ansi = GoesToTerminal(out) ? CellsAsText(screen.bytes.data(), true, true) : ScreenToAnsi(screen);
  return WriteFileWhole(out, ansi) ? kExitDone : kExitBadInput;
}

int ToPng(const std::string& in, const std::string& out) {
  ScreenCells screen;
  if (!LoadScreenImage(in, screen)) return kExitBadInput;
  std::string png;
  std::string problem;
  if (!ScreenToPng(screen, png, problem)) {
    Complain(in + ": " + problem);
    return kExitBadInput;
  }
  return WriteFileWhole(out, png) ? kExitDone : kExitBadInput;
}

}  // namespace

int CmdScreen(int argc, char** argv) {
  for (int i = 0; i < argc; ++i) {
    if (IsHelp(argv[i])) {
      PrintUsageWithPictures(kScreenUsage, stdout);
      return kExitDone;
    }
  }
  if (argc < 1) return BadUsage("no screen action given");
  const std::string action = argv[0];
  uint8_t attribute = kDefaultScreenAttribute;
  bool attributeGiven = false;
  SourceCharset charset = SourceCharset::Detect;
  std::string formatOption;
  std::string paths[2];
  int pathCount = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--attr") {
      if (i + 1 >= argc) return BadUsage("--attr needs a value");
      if (!ParseAttribute(argv[++i], attribute))
        return BadUsage(std::string("--attr takes one or two hexadecimal digits, not '") + argv[i] + "'");
      attributeGiven = true;
    } else if (arg == "--format") {
      if (i + 1 >= argc) return BadUsage("--format needs a value");
      formatOption = argv[++i];
      const OutputFormat named = FormatNamed(formatOption);
      if (named != OutputFormat::Scn && named != OutputFormat::Ans && named != OutputFormat::Txt)
        return BadUsage("--format takes scn, ans or txt, not '" + formatOption + "'");
    } else if (arg == "--cp437" || arg == "--utf8") {
      const SourceCharset chosen = arg == "--utf8" ? SourceCharset::Utf8 : SourceCharset::Cp437;
      if (charset != SourceCharset::Detect && charset != chosen) return BadUsage("--cp437 and --utf8 exclude each other");
      charset = chosen;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return BadUsage("unknown option '" + arg + "'");
    } else if (pathCount < 2) {
      paths[pathCount++] = arg;
    } else {
      return BadUsage("too many files ('" + arg + "')");
    }
  }
  const bool known = action == "from-ansi" || action == "from-text" || action == "to-ansi" || action == "to-png";
  if (!known) return BadUsage("unknown screen action '" + action + "'");
  if (pathCount != 2) return BadUsage("screen " + action + " takes IN and OUT");
  if (attributeGiven && action != "from-text") return BadUsage("--attr belongs to from-text only");
  if (charset != SourceCharset::Detect && action != "from-ansi" && action != "from-text")
    return BadUsage("--cp437 and --utf8 belong to from-ansi and from-text");
  const bool makes = action == "from-ansi" || action == "from-text";
  if (!formatOption.empty() && !makes) return BadUsage("--format belongs to from-ansi and from-text");
  // What a made screen is written as: --format; else the picture on standard output and a
  // ScreenImage anywhere else.
  const OutputFormat format = !formatOption.empty()               ? FormatNamed(formatOption)
                              : NamesStandardOutput(paths[1]) ? OutputFormat::Ans
                                                              : OutputFormat::Scn;
  if (GoesToTerminal(paths[1]) && (action == "to-png" || (makes && format == OutputFormat::Scn))) {
    Complain(RefusedOnTerminal(paths[1]));
    return kExitBadUsage;
  }
  if (action == "to-png" && !PngOutputBuiltIn()) {
    Complain(paths[1] + ": " + kNoPngOutput);
    return kExitBadUsage;
  }
  if (action == "from-ansi") return FromAnsi(paths[0], paths[1], charset, format);
  if (action == "from-text") return FromText(paths[0], paths[1], attribute, charset, format);
  if (action == "to-ansi") return ToAnsi(paths[0], paths[1]);
  return ToPng(paths[0], paths[1]);
}
