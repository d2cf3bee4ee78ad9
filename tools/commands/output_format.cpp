/*
 * Picks an output format from a name or a path's ending, and renders a screen of cells as text or
 * ANSI art. ChooseFormat tries OUT's ending first, then --format, then the command's
 * standard-output default; GoesToTerminal and IsPicture let callers refuse binary formats on a
 * terminal. CellsAsText walks the cells row by row, sends an SGR sequence only when the attribute
 * changes, and for a terminal switches its line-drawing set in and out around the glyphs that need
 * it.
 */
#include "tools/commands/output_format.h"

#include <unistd.h>

#include "platform/pc_colours.h"
#include "platform/pc_glyphs.h"
#include "platform/screen_picture.h"
#include "platform/terminal_profile.h"
#include "tools/commands/shlkit_io.h"

namespace {

bool EndsWith(const std::string& text, const std::string& ending) {
  return text.size() >= ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

// Each name serves both as a --format value and, after a dot, as a file ending.
constexpr struct {
  const char* name;
  OutputFormat format;
} kFormats[] = {
    {"bin", OutputFormat::Bin}, {"scn", OutputFormat::Scn}, {"txt", OutputFormat::Txt},
    {"ans", OutputFormat::Ans}, {"png", OutputFormat::Png}, {"prn", OutputFormat::Prn},
};

// The PC attribute as SGR parameters: always a full reset first, so no earlier colour stays.
void AppendSgr(std::string& out, uint8_t attribute) {
  // The low nibble is the foreground, its bit 3 choosing the bright 90 range; bits 4 to 6 are the
  // background. For example, 0x1E gives foreground 14, so 90 plus kAnsiForPc[6], and background 1,
  // so 40 plus kAnsiForPc[1].
  const int foreground = attribute & 0x0F;
  const int background = (attribute >> 4) & 0x07;
  out += "\x1b[0;";
  out += std::to_string((foreground < 8 ? 30 : 90) + kAnsiForPc[foreground & 7]);
  out += ';';
  out += std::to_string(40 + kAnsiForPc[background]);
  if (attribute & 0x80) out += ";5";  // the attribute's top bit blinks on the PC
  out += 'm';
}

}  // namespace

OutputFormat FormatNamed(const std::string& name) {
  for (const auto& known : kFormats)
    if (name == known.name) return known.format;
  return OutputFormat::Unknown;
}

OutputFormat FormatOfEnding(const std::string& path) {
  for (const auto& known : kFormats)
    if (EndsWith(path, std::string(".") + known.name)) return known.format;
  return OutputFormat::Unknown;
}

bool NamesStandardOutput(const std::string& out) { return NamedDescriptor(out) == STDOUT_FILENO; }

bool GoesToTerminal(const std::string& out) {
  const int descriptor = NamedDescriptor(out);
  return descriptor >= 0 && isatty(descriptor) == 1;
}

OutputFormat ChooseFormat(const std::string& out, const std::string& option, OutputFormat forStandardOutput) {
  const OutputFormat byEnding = FormatOfEnding(out);
  if (byEnding != OutputFormat::Unknown) return byEnding;
  // An OUT without a known ending takes --format as given; an unrecognised name comes back as
  // Unknown.
  if (!option.empty()) return FormatNamed(option);
  return NamesStandardOutput(out) ? forStandardOutput : OutputFormat::Unknown;
}

bool IsPicture(OutputFormat format) { return format == OutputFormat::Txt || format == OutputFormat::Ans; }

std::string RefusedOnTerminal(const std::string& out) {
  return out + ": binary output is not written to a terminal (send it to a file or a pipe, or ask --format ans)";
}

std::string CellsAsText(const uint8_t* cells, bool colours, bool forTerminal) {
  TerminalCharset terminal;
  // Read only for a terminal; otherwise each glyph goes out as UTF-8 and the charset stays unused.
  if (forTerminal) terminal = ReadTerminalProfile().charset;
  std::string out;
  bool lineDrawing = false;
  for (int row = 0; row < kScreenRows; ++row) {
    // -1 matches no attribute, so each row's first cell always gets its SGR, as it must after the
    // reset at the previous row's end.
    int shownAttribute = -1;
    for (int column = 0; column < kScreenColumns; ++column) {
      const uint8_t* cell = cells + (row * kScreenColumns + column) * 2;
      if (colours && cell[1] != shownAttribute) {
        AppendSgr(out, cell[1]);
        shownAttribute = cell[1];
      }
      if (!forTerminal) {
        AppendGlyphUtf8(cell[0], out);
        continue;
      }
      const TerminalGlyph& glyph = terminal.glyphs[cell[0]];
      if (glyph.lineDrawing != lineDrawing) {
        out += glyph.lineDrawing ? terminal.enterLineDrawing : terminal.leaveLineDrawing;
        lineDrawing = glyph.lineDrawing;
      }
      out.append(glyph.bytes, glyph.count);
    }
    // The line-drawing set is left at each row's end, so the newline and the next row start in the
    // normal set.
    if (lineDrawing) {
      out += terminal.leaveLineDrawing;
      lineDrawing = false;
    }
    if (colours) out += "\x1b[0m";  // no colour bleeds past the 80th column
    out += '\n';
  }
  return out;
}
