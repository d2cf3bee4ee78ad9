// The layout pass of shlkit check: walks a document as the presenter lays it out on the
// screen and as the printer lays it out on paper, without drawing, to find what only the
// layout shows: runs too long for the print buffer, pages that run below the window, a menu
// that would never wait for its key.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/check_report.h"
#include "tools/document_role.h"

// A document as the shell prepares it: the loaded bytes with the last one made the
// terminator and every CR LF folded to blank LF, cut at the first NUL and followed by two
// more, so that a code cut off by the terminator can be looked at safely. Offsets are those
// of the file.
struct ShellText {
  std::vector<uint8_t> bytes;
  size_t end = 0;                    // the first NUL: the text the shell sees is [0, end)
  std::vector<size_t> pageEnds;      // offset of the caret of each ^EP, as the page index counts them
};

struct LayoutPlace {
  const ShellText& text;
  const TextLines& lines;
  const std::string& file;
};

void CheckLayout(const LayoutPlace& place, DocumentRole role, CheckReport& report);
