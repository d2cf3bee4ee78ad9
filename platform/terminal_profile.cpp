#include "platform/terminal_profile.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <string>

#include "platform/terminal_terminfo.h"

namespace {

bool Is(const char* value, const char* wanted) { return value != nullptr && std::strcmp(value, wanted) == 0; }

bool EndsWith(const char* value, const char* tail) {
  if (value == nullptr) return false;
  const size_t length = std::strlen(value);
  const size_t tailLength = std::strlen(tail);
  return length >= tailLength && std::strcmp(value + length - tailLength, tail) == 0;
}

// The character set a locale's name asks for ("en_US.UTF-8@euro": "UTF-8"), for a locale
// that is not installed; the C locale's where the name gives none.
std::string CodesetInName() {
  const char* name = nullptr;
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    name = std::getenv(variable);
    if (name != nullptr && *name != '\0') break;
  }
  const char* dot = name != nullptr ? std::strchr(name, '.') : nullptr;
  if (dot == nullptr) return "ANSI_X3.4-1968";
  const std::string codeset(dot + 1);
  return codeset.substr(0, codeset.find('@'));
}

// The locale's character set, read without leaving the program in that locale: the rest of
// the system keeps the C locale's rules for case and character classes.
std::string LocaleCodeset() {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string previous = current != nullptr ? current : "C";
  if (std::setlocale(LC_CTYPE, "") == nullptr) return CodesetInName();
  const std::string codeset = nl_langinfo(CODESET);
  std::setlocale(LC_CTYPE, previous.c_str());
  return codeset;
}

}  // namespace

bool TerminalCanShowScreen(const char* term) { return term != nullptr && *term != '\0' && !Is(term, "dumb"); }

TerminalColors ChooseColors(const char* override, const char* colorTerm, const char* term, int terminfoColors) {
  if (Is(override, "16")) return TerminalColors::Ansi16;
  if (Is(override, "256")) return TerminalColors::Palette256;
  if (Is(override, "24bit")) return TerminalColors::TrueColor;
  if (Is(colorTerm, "truecolor") || Is(colorTerm, "24bit")) return TerminalColors::TrueColor;
  if (EndsWith(term, "256color") || terminfoColors >= 256) return TerminalColors::Palette256;
  return TerminalColors::Ansi16;
}

TerminalProfile ReadTerminalProfile() {
  const char* term = std::getenv("TERM");
  const TerminfoEntry entry = ReadTerminfo(term);
  TerminalProfile profile;
  profile.colors = ChooseColors(std::getenv(kColorsVariable), std::getenv("COLORTERM"), term, entry.colors);
  const LineDrawing lines{entry.lineDrawingPairs, entry.enableLineDrawing, entry.enterLineDrawing,
                          entry.leaveLineDrawing};
  profile.charset = CharsetFor(LocaleCodeset().c_str(), lines);
  return profile;
}
