// shlkit screen: ScreenImages from ANSI art or plain text, and back to ANSI art or a picture.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/commands/command_line.h"
#include "tools/screen/screen_ansi.h"
#include "tools/screen/screen_image.h"
#include "tools/screen/screen_png.h"
#include "tools/screen/screen_text.h"
#include "tools/commands/shlkit_commands.h"
#include "tools/commands/output_format.h"
#include "tools/commands/shlkit_io.h"

namespace {

// The help of screen, in pieces: each subcommand's help takes those that concern it.
const char kScreenImageIs[] =
    "A ScreenImage (BKGND.SHL, the closing screen) is a 7-byte header (FDh, segment B800h,\n"
    "offset 0, length 4000) and the 4000 bytes of an 80x25 text screen: character then\n"
    "attribute, row by row.\n";
// from-ansi's own paragraph. Both its help and the help of screen follow it with kSourceCharset.
const char kFromAnsiIs[] =
    "  from-ansi  IN is ANSI art in PC characters (CP437) or UTF-8. Understood: CR; LF;\n"
    "             ESC[r;cH and f; ESC[nA B C D; ESC[s and u; ESC[J and K (0, 1, 2); ESC[...m\n"
    "             with 0, 1 (bright text), 5 (blink, attribute bit 7), 22, 25, 30-37, 39,\n"
    "             40-47, 49, 90-97 (bright text), 100-107 (attribute bit 7). The art is\n"
    "             drawn on a canvas as tall as it runs, as art viewers show it: rows, also\n"
    "             in ESC[r;cH, are the canvas's; rows 1 to 25 are kept, text below them is\n"
    "             dropped. Writing past column 80 wraps at once. A SAUCE record and\n"
    "             the end-of-file mark 1Ah before it are ignored; any other 1Ah is\n"
    "             skipped with a warning and the art goes on. Every other character is\n"
    "             drawn; ESC[<n~ puts character n at the cursor without moving it.\n";
const char kFromTextIs[] =
    "  from-text  IN is plain text in PC characters or UTF-8: line N fills row N, cut at\n"
    "             80 characters and padded with blanks; lines past the 25th are dropped.\n"
    "             --attr HEX sets the attribute of every cell (default 07: light grey on\n"
    "             black; 1F is white on blue).\n";
const char kSourceCharset[] =
    "  IN of from-ansi and from-text is read as UTF-8 when it is valid UTF-8 holding\n"
    "             characters of two bytes or more and carries no SAUCE record, else as\n"
    "             CP437; --utf8 and --cp437 say which. A UTF-8 character becomes the PC\n"
    "             character that shows it (as in convert); one that has none becomes '?'.\n";
const char kToAnsiIs[] =
    "  to-ansi    ANSI art in PC characters that from-ansi reads back to the same screen.\n"
    "             Characters that a terminal would act on (07h-0Fh, 1Ah, 1Bh, 7Fh) are\n"
    "             written as ESC[<n~; all others as they are.\n";
const char kToPngIs[] = "  to-png     a 640x400 PNG picture: the PC's 8x16 glyphs in the VGA palette.\n";
const char kInputsAndOutputs[] =
    "IN of to-ansi and to-png is loaded as the shell loads its files (stored or \"CMP1\"), so\n"
    "it holds at most 65535 bytes; IN of from-ansi and from-text at most 1048576 bytes. A\n"
    "larger IN is refused before it is read.\n"
    "OUT - is standard output (./- a file named -). from-ansi and from-text write a\n"
    "ScreenImage, or, with --format ans or txt, the screen as an ANSI or text picture;\n"
    "to standard output the ANSI picture unless --format says otherwise. On a terminal a\n"
    "picture (and to-ansi's art) comes in the terminal's character set, and ScreenImages\n"
    "and PNG pictures are refused.\n"
    "Exit codes: 0 done, 1 bad input, 2 bad usage.\n";

// The subcommands' own pieces come as one paragraph, as in the help of screen itself.
const std::string kFromAnsiPiece = std::string(kFromAnsiIs) + kSourceCharset;
const std::string kFromTextPiece = std::string(kFromTextIs) + kSourceCharset;
// The help of screen joins the pieces of every subcommand, with kSourceCharset given once, after
// from-text.
const std::string kAllPieces = std::string(kFromAnsiIs) + kFromTextIs + kSourceCharset + kToAnsiIs + kToPngIs;

// Each help has three paragraphs: what a ScreenImage is, the command's own pieces, then inputs,
// outputs and exit codes. The c_str pointers come from namespace-scope strings defined earlier in
// this file, so those strings are built first.
const char* const kScreenHelp[] = {kScreenImageIs, kAllPieces.c_str(), kInputsAndOutputs};
const char* const kFromAnsiHelp[] = {kScreenImageIs, kFromAnsiPiece.c_str(), kInputsAndOutputs};
const char* const kFromTextHelp[] = {kScreenImageIs, kFromTextPiece.c_str(), kInputsAndOutputs};
const char* const kToAnsiHelp[] = {kScreenImageIs, kToAnsiIs, kInputsAndOutputs};
const char* const kToPngHelp[] = {kScreenImageIs, kToPngIs, kInputsAndOutputs};

// --utf8 is marked excludesPrevious against the --cp437 row just before it, and ChosenCharset
// reads both.
const OptionRow kFromAnsiOptions[] = {
    {.name = "cp437"},
    {.name = "utf8", .excludesPrevious = true},
    {.name = "format", .value = "scn|ans|txt"},
};
const OptionRow kFromTextOptions[] = {
    {.name = "attr", .value = "HEX"},
    {.name = "cp437"},
    {.name = "utf8", .excludesPrevious = true},
    {.name = "format", .value = "scn|ans|txt"},
};

// Every screen subcommand takes exactly two operands, IN then OUT, read as operands[0] and
// operands[1].
const CommandTable kFromAnsiCommand = {
    .path = "shlkit screen from-ansi",
    .summary = "a ScreenImage of ANSI art",
    .operands = "IN OUT",
    .minOperands = 2,
    .maxOperands = 2,
    .options = kFromAnsiOptions,
    .help = kFromAnsiHelp,
};
const CommandTable kFromTextCommand = {
    .path = "shlkit screen from-text",
    .summary = "a ScreenImage of plain text",
    .operands = "IN OUT",
    .minOperands = 2,
    .maxOperands = 2,
    .options = kFromTextOptions,
    .help = kFromTextHelp,
};
// to-ansi and to-png take no options, and their IN is always a ScreenImage.
const CommandTable kToAnsiCommand = {
    .path = "shlkit screen to-ansi",
    .summary = "ANSI art of a ScreenImage",
    .operands = "IN OUT",
    .minOperands = 2,
    .maxOperands = 2,
    .help = kToAnsiHelp,
};
const CommandTable kToPngCommand = {
    .path = "shlkit screen to-png",
    .summary = "a PNG picture of a ScreenImage",
    .operands = "IN OUT",
    .minOperands = 2,
    .maxOperands = 2,
    .help = kToPngHelp,
    .offersPictures = true,
};

// Count(1, "line") gives "1 line" and Count(3, "line") gives "3 lines"; zero takes the plural too.
std::string Count(size_t count, const std::string& thing) {
  return std::to_string(count) + " " + thing + (count == 1 ? "" : "s");
}

// One or two hexadecimal digits, so the value is at most FFh and fits the attribute: "1F" gives
// 1Fh and "7" gives 07h. strtoul would accept a leading sign, so one is refused here. Text it
// stops short of, like the x of "0x", fails the end check.
bool ParseAttribute(const char* text, uint8_t& attribute) {
  const size_t length = std::strlen(text);
  if (length < 1 || length > 2) return false;
  char* end = nullptr;
  const unsigned long value = std::strtoul(text, &end, 16);
  if (*end != '\0' || text[0] == '-' || text[0] == '+') return false;
  attribute = static_cast<uint8_t>(value);
  return true;
}

// IN is loaded as the shell loads files. An image that ScreenFromImage rejects is reported with
// its byte count next to kScreenImageBytes.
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

// Says nothing when every source character found a PC character.
void ReportUnmapped(const std::string& in, const ScreenSource& source) {
  if (source.unmapped > 0) Complain(in + ": " + DescribeUnmapped(source));
}

// A made screen as OUT asks: a ScreenImage, or a picture to look at (in the terminal's own
// character set when OUT is the terminal, where a ScreenImage is refused).
bool WriteMadeScreen(const ScreenCells& screen, const std::string& out, OutputFormat format) {
  // Scn writes the whole ScreenImage. Txt and ans become text, in the terminal's character set
  // when OUT is a terminal.
  if (format == OutputFormat::Scn) return WriteFileWhole(out, ScreenImageBytes(screen));
  return WriteFileWhole(out, CellsAsText(screen.bytes.data(), format == OutputFormat::Ans, GoesToTerminal(out)));
}

// IN is read as raw bytes, up to kLargestScreenSource. Every warning below is printed, but none
// changes the exit code: only a failed read or write gives exit 1.
int FromAnsi(const std::string& in, const std::string& out, SourceCharset charset, OutputFormat format) {
  std::string ansi;
  if (!ReadRawFile(in, ansi, kLargestScreenSource)) return kExitBadInput;
  const AnsiImport imported = ScreenFromAnsi(ansi, charset);
  // One complaint for each stray 1Ah, naming its offset in IN.
  for (const size_t at : imported.strayEndOfFileMarks)
    Complain(in + ": end-of-file mark 1Ah at offset " + std::to_string(at) +
             " with no SAUCE record after it: skipped, the art goes on");
  ReportUnmapped(in, imported.source);
  if (imported.droppedCharacters > 0)
    Complain(in + ": " + Count(imported.droppedCharacters, "character") + " below row 25 dropped");
  return WriteMadeScreen(imported.screen, out, format) ? kExitDone : kExitBadInput;
}

// Works as FromAnsi does, with the given attribute on every cell. Cut and dropped lines are
// counted and reported, never refused.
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

// The PNG is built whole in memory, so a failure writes nothing to OUT.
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

// --cp437 or --utf8, or neither: the source's character set.
SourceCharset ChosenCharset(const CommandLine& line) {
  // --utf8 is tested first, so it wins if both flags get through. Detect leaves the choice to the
  // importer.
  if (line.Has("utf8")) return SourceCharset::Utf8;
  return line.Has("cp437") ? SourceCharset::Cp437 : SourceCharset::Detect;
}

// What from-ansi and from-text write: --format; else the picture on standard output and a
// ScreenImage anywhere else. Unknown, after a usage error, when --format names none of them.
OutputFormat MadeFormat(const CommandTable& table, const CommandLine& line) {
  const std::string& out = line.operands[1];
  // The default is the ANSI picture when OUT names standard output, and a ScreenImage anywhere
  // else.
  OutputFormat format = NamesStandardOutput(out) ? OutputFormat::Ans : OutputFormat::Scn;
  if (line.Has("format")) {
    const std::string named = line.Value("format");
    format = FormatNamed(named);
    // FormatNamed also knows bin, png and prn, which these commands do not make, so those are
    // usage errors.
    if (format != OutputFormat::Scn && format != OutputFormat::Ans && format != OutputFormat::Txt) {
      UsageError(table, "--format takes scn, ans or txt, not '" + named + "'");
      return OutputFormat::Unknown;
    }
  }
  // A ScreenImage for a terminal is refused whether it came from --format or from the default.
  if (GoesToTerminal(out) && format == OutputFormat::Scn) {
    Complain(RefusedOnTerminal(out));
    return OutputFormat::Unknown;
  }
  return format;
}

// The format is settled before IN is read, so usage errors exit with 2 without touching the files.
int FromAnsiCommand(int argc, char** argv) {
  CommandLine line;
  if (const int parsed = ParseCommandLine(kFromAnsiCommand, argc, argv, line); parsed != kGoOn) return parsed;
  const OutputFormat format = MadeFormat(kFromAnsiCommand, line);
  if (format == OutputFormat::Unknown) return kExitBadUsage;
  return FromAnsi(line.operands[0], line.operands[1], ChosenCharset(line), format);
}

int FromTextCommand(int argc, char** argv) {
  CommandLine line;
  if (const int parsed = ParseCommandLine(kFromTextCommand, argc, argv, line); parsed != kGoOn) return parsed;
  // --attr is checked before --format, so when both are wrong only the --attr error is reported.
  uint8_t attribute = kDefaultScreenAttribute;
  if (line.Has("attr") && !ParseAttribute(line.Value("attr").c_str(), attribute))
    return UsageError(kFromTextCommand, "--attr takes one or two hexadecimal digits, not '" + line.Value("attr") + "'");
  const OutputFormat format = MadeFormat(kFromTextCommand, line);
  if (format == OutputFormat::Unknown) return kExitBadUsage;
  return FromText(line.operands[0], line.operands[1], attribute, ChosenCharset(line), format);
}

int ToAnsiCommand(int argc, char** argv) {
  CommandLine line;
  if (const int parsed = ParseCommandLine(kToAnsiCommand, argc, argv, line); parsed != kGoOn) return parsed;
  return ToAnsi(line.operands[0], line.operands[1]);
}

int ToPngCommand(int argc, char** argv) {
  CommandLine line;
  if (const int parsed = ParseCommandLine(kToPngCommand, argc, argv, line); parsed != kGoOn) return parsed;
  const std::string& out = line.operands[1];
  // OUT and PNG readiness are both checked before IN is loaded, and either failure is a usage
  // error.
  if (GoesToTerminal(out)) {
    Complain(RefusedOnTerminal(out));
    return kExitBadUsage;
  }
  if (std::string problem; !PngOutputReady(problem)) {
    Complain(out + ": " + problem);
    return kExitBadUsage;
  }
  return ToPng(line.operands[0], out);
}

// Pairs each subcommand's table with its handler, for RunCommandWithSubcommands to dispatch to.
const Subcommand kScreenSubcommands[] = {
    {&kFromAnsiCommand, FromAnsiCommand},
    {&kFromTextCommand, FromTextCommand},
    {&kToAnsiCommand, ToAnsiCommand},
    {&kToPngCommand, ToPngCommand},
};

}  // namespace

// At least one operand, the subcommand, followed by any number of its own arguments.
const CommandTable kScreenCommand = {
    .path = "shlkit screen",
    .summary = "screen images",
    .operands = "SUBCOMMAND [ARGS...]",
    .minOperands = 1,
    .maxOperands = kAnyNumber,
    .help = kScreenHelp,
    .subcommands = kScreenSubcommands,
    .offersPictures = true,
};

int CmdScreen(int argc, char** argv) { return RunCommandWithSubcommands(kScreenCommand, argc, argv); }
