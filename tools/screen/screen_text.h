// The simplest background: 80x25 plain text in one attribute.
#pragma once
#include <string>

#include "tools/screen/screen_image.h"
#include "tools/screen/screen_source.h"

struct TextImport {
  ScreenCells screen;
  int linesCut = 0;      // lines longer than 80 characters
  int linesDropped = 0;  // lines after the 25th
  ScreenSource source;   // how the characters were read (its symbols are not kept)
};

// Each line (ended by LF or CR LF) fills one row, cut at 80 characters and padded with blanks;
// every byte but the line ends is a PC character, or the text is UTF-8 (see ReadsAsUtf8) and
// each character is read as its PC character. A final end-of-file mark 1Ah is ignored.
TextImport ScreenFromText(const std::string& file, uint8_t attribute, SourceCharset charset = SourceCharset::Detect);
