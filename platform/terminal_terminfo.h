// What the terminfo database says about a terminal type: the little the renderer needs.
#pragma once
#include <string>

struct TerminfoEntry {
  bool known = false;  // false: no entry for the type, and the VT100's was read instead
  int colors = 0;      // "colors"; 0 where the entry gives none
  // The line-drawing set: "acsc" pairs (VT100 letter, the terminal's own byte), the set-up it
  // needs once ("enacs"), the switches into it ("smacs") and back ("rmacs"). Empty where the
  // entry has none; delay padding is left out.
  std::string lineDrawingPairs;
  std::string enableLineDrawing;
  std::string enterLineDrawing;
  std::string leaveLineDrawing;
};

// Reads the entry for `term`; an unknown or missing type is driven as a VT100.
TerminfoEntry ReadTerminfo(const char* term);
