// shlkit check on the bottom row: the footer that the presenter writes there while a document is
// shown covers whatever the background has in those cells.
#pragma once
#include <string>
#include <vector>

#include "tools/check/check_report.h"

// A document the shell shows over the background, and the pages it has.
struct ShownDocument {
  std::string file;
  bool menu = false;  // MENU.SHL: the menu's footer; any other: paged, or any key for one page
  size_t pages = 1;
};

// The 1-based columns of row 25 that the footer of the presenter's `mode` writes, for a
// document of `pages` pages shown up to its last page.
std::vector<int> FooterColumns(int16_t mode, size_t pages);

// Warns at `backgroundFile` (its bytes as loaded) for each footer that covers anything but
// blanks in its row 25: the row, the columns and the mode.
void CheckFooterRow(const std::string& backgroundFile, const std::string& background,
                    const std::vector<ShownDocument>& documents, CheckReport& report);
