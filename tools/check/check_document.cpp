/*
 * Checks one shell markup document by reading it as the shell would, and reports each problem at
 * its line and column. CheckDocument refuses an empty file at once. Otherwise it indexes the
 * lines, prepares the text with PrepareLikeTheShell and runs the checks in a fixed order: the
 * file's ending, the page count, codes with percent signs and characters, the text after the last
 * page shown, and the layout. The checks share a DocumentPlace, which holds references to the raw
 * bytes and the line index, and Report uses it to turn byte offsets into places. They also share
 * the prepared ShellText: its `end` bounds every scan and its `pageEnds` mark where the ^EP codes
 * lie.
 */
#include "tools/check/check_document.h"

#include <cctype>
#include <cstdio>

#include "platform/stop.h"
#include "present/markup.h"
#include "present/present_messages.h"
#include "present/text_document.h"
#include "shell/data_files.h"
#include "tools/check/check_layout.h"
#include "tools/check/check_text.h"
#include "tools/encode/convert_utf8.h"

namespace {

// The bytes that may end a file without anything being lost, since the shell writes its terminator
// over the last byte.
constexpr uint8_t kTerminator = 0x00;
constexpr uint8_t kLineFeed = 0x0A;
constexpr uint8_t kCarriageReturn = 0x0D;
constexpr uint8_t kEndOfFile = 0x1A;
constexpr uint8_t kBlank = 0x20;
constexpr uint8_t kPercent = '%';

// Holds references only, so a place is valid just while CheckDocument's name, bytes and line index
// live.
struct DocumentPlace {
  const std::string& file;
  const std::string& bytes;  // as loaded
  const TextLines& lines;
};

// Every finding goes through here, so a byte offset into the loaded bytes becomes a line and a
// column.
void Report(const DocumentPlace& place, size_t offset, Severity severity, const std::string& text,
            CheckReport& report) {
  Finding finding;
  finding.file = place.file;
  finding.severity = severity;
  finding.text = text;
  LineAndColumn(place.lines, offset, finding.line, finding.column);
  AddFinding(report, finding);
}

// A byte as a reader can make it out in a message.
std::string ShowByte(uint8_t byte) {
  // Printable ASCII is shown quoted and anything else, the blank included, as two hex digits: 'x'
  // shows as 'x' with its quotes, a line feed as 0Ah.
  if (byte >= 0x21 && byte <= 0x7E) return std::string("'") + static_cast<char>(byte) + "'";
  char hex[8];
  std::snprintf(hex, sizeof hex, "%02Xh", byte);
  return hex;
}

// A code's two letters as written, a byte that is no letter in hexadecimal.
std::string ShowCode(uint8_t first, uint8_t second) {
  // Each letter outside printable ASCII becomes <..h>: 'E','P' gives ^EP, and 'E' followed by a
  // carriage return gives ^E<0Dh>.
  std::string shown = "^";
  for (const uint8_t byte : {first, second}) {
    if (byte >= 0x21 && byte <= 0x7E) {
      shown += static_cast<char>(byte);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "<%02Xh>", byte);
      shown += hex;
    }
  }
  return shown;
}

void CheckEnding(const DocumentPlace& place, const ShellText& text, CheckReport& report) {
  // CheckDocument calls this only with non-empty bytes, so `last` is a real index.
  const size_t last = place.bytes.size() - 1;
  const uint8_t byte = static_cast<uint8_t>(place.bytes[last]);
  const bool spare = byte == kLineFeed || byte == kCarriageReturn || byte == kBlank || byte == kTerminator ||
                     byte == kEndOfFile;
  if (!spare)
    Report(place, last, Severity::Warning,
           "the last byte (" + ShowByte(byte) +
               ") is never shown: the shell puts its terminator there, so end the file with a spare byte "
               "(a line end serves)",
           report);
  // When text.end sits at `last`, it is the shell's own terminator; anything lower means an
  // earlier NUL. For example, in 100 bytes with a NUL at 40, the 59 bytes from 41 to 99 are lost.
  if (text.end < last)
    Report(place, text.end, Severity::Warning,
           "a NUL byte ends the text here; the " + std::to_string(last - text.end) + " bytes after it are never shown",
           report);
}

void CheckPageCount(const DocumentPlace& place, const ShellText& text, CheckReport& report) {
  constexpr size_t mostPages = kMostPages;
  // Only the first page end past the limit is reported: with kMostPages pages allowed,
  // pageEnds[kMostPages] is the one too many, and the message numbers it kMostPages + 1.
  if (text.pageEnds.size() <= mostPages) return;
  Report(place, text.pageEnds[mostPages], Severity::Error,
         "page end (^EP) number " + std::to_string(mostPages + 1) + "; the shell stops with \"" +
             StopText(kTooManyPagesFormat, kMaxPageEntries) + "\" (a text has at most " +
             std::to_string(mostPages) + " pages)",
         report);
}

// Returns where the scan goes on after the code whose caret is at `caret`.
size_t CheckCode(const DocumentPlace& place, const ShellText& text, size_t caret, CheckReport& report) {
  // ReadCode classifies the code at the caret; the value returned is where CheckCodesAndCharacters
  // resumes its scan.
  const uint8_t* bytes = text.bytes.data();
  const CodeRead read = ReadCode(bytes + caret);
  // A code cut off ends the whole scan, at text.end.
  if (read.code == MarkupCode::CutOff) {
    Report(place, caret, Severity::Warning, "a code cut off by the end of the text: nothing of it takes effect", report);
    return text.end;
  }
  // Both letters exist here, because the code was not cut off.
  const uint8_t first = bytes[caret + 1];
  const uint8_t second = bytes[caret + 2];
  const size_t argument = static_cast<size_t>(read.argument - bytes);
  // An unknown code skips only its two letters. The hints are added when the same letters in
  // capitals name a code, or when either letter is itself a caret.
  if (read.code == MarkupCode::Unrecognised) {
    std::string message = "unrecognised code " + ShowCode(first, second) +
                          ": it shows nothing, and the text goes on after its two letters";
    if (CodeNamed(static_cast<uint8_t>(std::toupper(first)), static_cast<uint8_t>(std::toupper(second))) !=
        MarkupCode::Unrecognised)
      message += " (codes are written in capitals)";
    if (AtCode(&first) || AtCode(&second)) message += " (a caret always starts a code; there is no escape for it)";
    Report(place, caret, Severity::Warning, message, report);
    return argument;
  }
  const std::string name = ShowCode(first, second);
  // The digits are checked up to the first bad one, so one bad digit gives one warning. The scan
  // then skips all `digits` positions, whether they held hex digits or not.
  const int digits = ArgumentDigits(read.code);
  for (int i = 0; i < digits; ++i) {
    const size_t at = argument + static_cast<size_t>(i);
    // An argument that runs into text.end ends the scan there.
    if (at >= text.end) {
      Report(place, caret, Severity::Warning, "the argument of " + name + " is cut off by the end of the text",
             report);
      return text.end;
    }
    if (!std::isxdigit(bytes[at])) {
      Report(place, at, Severity::Warning,
             name + " takes " + std::to_string(digits) + " hexadecimal digit" + (digits > 1 ? "s" : "") + "; " +
                 ShowByte(bytes[at]) + " counts as 0",
             report);
      break;
    }
  }
  return argument + static_cast<size_t>(digits);
}

// PC line drawing often forms valid UTF-8 by chance ("═╗" reads as U+037B), so only the
// characters that today's editors put into texts count: accented Latin letters, typographic
// punctuation, arrows, box drawing and symbols, the byte-order mark, pictographs.
bool LikelyInUtf8Text(uint32_t codePoint) {
  // For example, é (C3h A9h in UTF-8) decodes to E9h and counts, while anything from 100h to 1FFFh
  // does not.
  return (codePoint >= 0xA0 && codePoint <= 0xFF) || (codePoint >= 0x2000 && codePoint <= 0x2BFF) ||
         codePoint == 0xFEFF || (codePoint >= 0x1F300 && codePoint <= 0x1FAFF);
}

// Codes, percent signs and characters, read as the presenter reads them.
void CheckCodesAndCharacters(const DocumentPlace& place, const ShellText& text, CheckReport& report) {
  // Walks the prepared text up to text.end, one piece at a time. A code goes through CheckCode, %%
  // is skipped as a pair, a lone % is an error, a likely UTF-8 sequence is taken whole, and any
  // other byte is taken alone.
  const uint8_t* bytes = text.bytes.data();
  int lineWithUtf8 = 0;
  size_t at = 0;
  while (at < text.end) {
    const uint8_t byte = bytes[at];
    if (AtCode(bytes + at)) {
      at = CheckCode(place, text, at, report);
    } else if (byte == kPercent) {
      if (at + 1 < text.end && bytes[at + 1] == kPercent) {
        at += 2;
        continue;
      }
      Report(place, at, Severity::Error, "a lone %: the shell's texts write one percent sign as %%", report);
      ++at;
    } else if (byte >= 0xC2) {
      uint32_t codePoint = 0;
      const size_t length = DecodeUtf8(place.bytes, at, codePoint);
      if (length < 2 || at + length > text.end || !LikelyInUtf8Text(codePoint)) {
        ++at;
        continue;
      }
      int line = 0;
      int column = 0;
      LineAndColumn(place.lines, at, line, column);
      // The scan only moves forward, so remembering the last line warned about gives each line at
      // most one UTF-8 warning, at its first sequence.
      if (line != lineWithUtf8) {
        lineWithUtf8 = line;
        Report(place, at, Severity::Warning,
               "\"" + place.bytes.substr(at, length) +
                   "\" looks like UTF-8, not PC characters: the shell would show " + std::to_string(length) +
                   " characters of its own here (shlkit convert makes a UTF-8 text a PC one)",
               report);
      }
      at += length;
    } else {
      ++at;
    }
  }
}

// Only blanks and line ends are passed over after the last page end; NUL and 1Ah are not skipped
// here.
bool IsBlankByte(uint8_t byte) { return byte == kBlank || byte == kLineFeed || byte == kCarriageReturn; }

// With no page end, the role picks the message and its severity. With page ends, a menu shows up
// to its first one and any other document up to its last; whatever follows that code, past blanks
// and line ends, is reported unless it is empty or starts with a text-end code.
void CheckPagesShown(const DocumentPlace& place, const ShellText& text, DocumentRole role, CheckReport& report) {
  if (text.pageEnds.empty()) {
    // An empty text reports at offset 0, so that text.end - 1 cannot wrap around.
    const size_t at = text.end > 0 ? text.end - 1 : 0;
    if (role == DocumentRole::Menu)
      Report(place, at, Severity::Error,
             "the menu has no page end (^EP): it never waits for a key and is drawn again and again", report);
    else if (role == DocumentRole::Shown)
      Report(place, at, Severity::Error,
             "no page end (^EP): the page is drawn and the menu comes back at once, before anyone can read it",
             report);
    else
      Report(place, at, Severity::Warning, "no page end (^EP): the printer never gets to the end of a page", report);
    return;
  }
  const uint8_t* bytes = text.bytes.data();
  const size_t lastShown = role == DocumentRole::Menu ? text.pageEnds.front() : text.pageEnds.back();
  // `next` is the first byte after the ^EP code itself.
  size_t at = static_cast<size_t>(ReadCode(bytes + lastShown).next - bytes);
  while (at < text.end && IsBlankByte(bytes[at])) ++at;
  if (at >= text.end) return;
  // "^XX" right after the last page end marks what follows as notes on purpose.
  if (AtCode(bytes + at) && ReadCode(bytes + at).code == MarkupCode::TextEnd) return;
  if (role == DocumentRole::Menu)
    Report(place, at, Severity::Warning,
           "the menu shows only its first page: the text after its first page end (^EP) is never on the screen",
           report);
  else
    Report(place, at, Severity::Warning,
           std::string("text after the last page end (^EP) is never ") +
               (role == DocumentRole::Printed ? "printed" : "shown"),
           report);
}

}  // namespace

DocumentRole RoleOfDocument(const std::string& path) {
  // Only '/' separates folders, and the base name is compared in capitals, so data/menu.shl is
  // compared as MENU.SHL.
  const size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  if (name == kMenuFile) return DocumentRole::Menu;
  if (name == kOrderFile) return DocumentRole::Printed;
  return DocumentRole::Shown;
}

void CheckDocument(const std::string& file, const std::string& bytes, DocumentRole role, CheckReport& report) {
  // The empty case must return before the other checks, because CheckEnding reads the last byte.
  if (bytes.empty()) {
    AddFileFinding(report, file, Severity::Error, "empty: the shell cannot load an empty file");
    return;
  }
  const TextLines lines = IndexLines(bytes);
  const DocumentPlace place{file, bytes, lines};
  // The checks below read the prepared text for what the shell shows, and the raw bytes, through
  // `place`, for positions.
  const ShellText text = PrepareLikeTheShell(bytes);
  CheckEnding(place, text, report);
  CheckPageCount(place, text, report);
  CheckCodesAndCharacters(place, text, report);
  CheckPagesShown(place, text, role, report);
  CheckLayout(LayoutPlace{text, lines, file}, role, report);
}
