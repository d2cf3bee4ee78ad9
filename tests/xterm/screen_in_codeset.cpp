// Shows 4000 bytes of video memory on this terminal as the renderer would paint them for a
// given character set, colour depth and terminal type, then waits for its standard input to
// close. The xterm test puts this beside `start` in the same terminal to get the picture that
// a locale without the PC's glyphs should show.
//
//   screen_in_codeset CELLS.bin CODESET 16|256|24bit TERM
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "platform/screen_picture.h"
#include "platform/terminal_charset.h"
#include "platform/terminal_profile.h"
#include "platform/terminal_render.h"
#include "platform/terminal_terminfo.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: screen_in_codeset CELLS.bin CODESET 16|256|24bit TERM\n");
    return 2;
  }
  ScreenPicture picture;
  FILE* cells = std::fopen(argv[1], "rb");
  if (cells == nullptr || std::fread(picture.cells, 1, kVideoBytes, cells) != kVideoBytes) {
    std::fprintf(stderr, "screen_in_codeset: %s does not hold %d bytes\n", argv[1], kVideoBytes);
    return 1;
  }
  std::fclose(cells);
  picture.cursorVisible = false;

  const TerminfoEntry entry = ReadTerminfo(argv[4]);
  const LineDrawing lines{entry.lineDrawingPairs, entry.enableLineDrawing, entry.enterLineDrawing,
                          entry.leaveLineDrawing};
  TerminalShape shape;
  shape.colors = ChooseColors(argv[3], nullptr, nullptr, 0);
  shape.charset = CharsetFor(argv[2], lines);
  std::string out;
  RenderPicture(nullptr, picture, shape, out);
  if (write(STDOUT_FILENO, out.data(), out.size()) != static_cast<ssize_t>(out.size())) return 1;

  // Stay until the terminal goes away, so the picture is not followed by a shell prompt.
  char byte;
  while (read(STDIN_FILENO, &byte, 1) > 0) {
  }
  return 0;
}
