// The layout pass of shlkit check: walks a document as the presenter lays it out on the
// screen and as the printer lays it out on paper, without drawing, to find what only the
// layout shows: runs too long for the print buffer, pages that run below the window, a menu
// that would never wait for its key.
#pragma once
#include <string>
#include <vector>

#include "tools/check/check_report.h"
#include "tools/check/check_text.h"
#include "tools/check/document_role.h"

struct LayoutPlace {
  const ShellText& text;
  const TextLines& lines;
  const std::string& file;
};

// A run where the walk believes the shell writes it: one blank at console column `column` of
// console row `row` (either may lie off the screen), then `bytes` as the text holds them.
struct PlacedRun {
  int page = 0;  // 0-based, as the shell turns to it
  int column = 0;
  int row = 0;
  std::string bytes;
};

// The screen walk on its own: every run it places, in order, with its findings in `report`.
std::vector<PlacedRun> ScreenLayout(const LayoutPlace& place, DocumentRole role, CheckReport& report);

void CheckLayout(const LayoutPlace& place, DocumentRole role, CheckReport& report);
