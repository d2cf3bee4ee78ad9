// A manual check of the terminal backend: every glyph, every colour pair, blink, and the
// key bytes as the console reads them. q quits; s writes a line to standard output.
#include <cstdio>
#include <string>

#include "platform/start.h"
#include "platform/terminal_backend.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/process.h"
#include "platform/video.h"

namespace {

void PutCell(int column, int row, uint8_t ch, uint8_t attribute) {
  uint8_t* cell = VideoMemory() + ((row - 1) * kScreenColumns + (column - 1)) * 2;
  cell[0] = ch;
  cell[1] = attribute;
}

void PutText(int column, int row, const std::string& text, uint8_t attribute) {
  for (char c : text)
    if (column <= kScreenColumns) PutCell(column++, row, static_cast<uint8_t>(c), attribute);
}

std::string Hex2(int value) {
  char text[3];
  std::snprintf(text, sizeof text, "%02X", value & 0xFF);
  return text;
}

// Rows 3-10: the 256 codes, 32 a row, each row led by its first code in hex.
void DrawGlyphs() {
  for (int line = 0; line < 8; ++line) {
    PutText(1, 3 + line, Hex2(line * 32) + ":", 0x08);
    for (int i = 0; i < 32; ++i) PutCell(5 + i * 2, 3 + line, static_cast<uint8_t>(line * 32 + i), 0x07);
  }
}

// Rows 12-20: every foreground on every background, each cell its attribute in hex and a block.
void DrawColours() {
  PutText(1, 12, "fg:", 0x08);
  for (int fg = 0; fg < 16; ++fg) PutText(5 + fg * 4, 12, " " + Hex2(fg).substr(1) + " ", 0x07);
  for (int bg = 0; bg < 8; ++bg) {
    PutText(1, 13 + bg, "bg" + Hex2(bg).substr(1), 0x08);
    for (int fg = 0; fg < 16; ++fg) {
      const uint8_t attribute = static_cast<uint8_t>(bg << 4 | fg);
      PutText(5 + fg * 4, 13 + bg, Hex2(attribute), attribute);
      PutCell(7 + fg * 4, 13 + bg, 0xDB, attribute);
      PutCell(8 + fg * 4, 13 + bg, ' ', attribute);
    }
  }
  PutText(1, 21, "blk", 0x08);
  for (int bg = 0; bg < 8; ++bg) {
    const uint8_t attribute = static_cast<uint8_t>(0x80 | bg << 4 | (bg == 7 ? 0x00 : 0x0F));
    PutText(5 + bg * 8, 21, Hex2(attribute) + " Blnk ", attribute);
  }
}

void DrawKeys(const std::string& last, const std::string& history) {
  ConsoleTextAttr(0x07);
  ConsoleGotoXY(1, 23);
  ConsolePrintf("%-80s", ("Last key: " + last).c_str());
  ConsoleGotoXY(1, 24);
  ConsolePrintf("%-80.80s", ("Keys: " + history).c_str());
  ConsoleGotoXY(11 + static_cast<int>(last.size()), 23);
}

}  // namespace

int main() {
  PlatformStart(TerminalBackend());
  VideoSetMode3();
  PutText(1, 1, " termcheck: 256 glyphs, 16x8 colours, blink; keys echo below. q quits, s: stdout ",
          0x1F);
  DrawGlyphs();
  DrawColours();
  std::string history;
  DrawKeys("(none)", history);
  for (;;) {
    const int key = KeyRead();
    std::string shown = std::to_string(key);
    if (key == 0) shown += " " + std::to_string(KeyRead());
    if (history.size() > 60) history.erase(0, history.find('|', 20) + 2);
    history += shown + " | ";
    DrawKeys(shown, history);
    if (key == 'q') break;
    if (key == 's') {
      ConsoleGotoXY(1, 25);
      StdoutPrintf("a line on standard output\n");
    }
  }
  ConsoleGotoXY(1, 25);
  ProcessExit(0);
}
