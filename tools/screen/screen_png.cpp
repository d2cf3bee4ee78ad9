#include "tools/screen/screen_png.h"

#include <ansilove.h>
#include <cstring>
#include <sys/mman.h>

namespace {

constexpr int kGlyphWidth = 8;  // the VGA's ninth column is not drawn

}  // namespace

bool PngOutputBuiltIn() { return true; }

bool ScreenToPng(const ScreenCells& screen, std::string& png, std::string& problem) {
  ansilove_ctx context;
  ansilove_options options;
  if (ansilove_init(&context, &options) != 0) {
    problem = "the picture renderer could not start";
    return false;
  }
  // The renderer releases its input with munmap, so the cells are handed over in a mapping.
  void* mapping = mmap(nullptr, kScreenCellBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) {
    problem = "no memory for the picture";
    ansilove_clean(&context);
    return false;
  }
  std::memcpy(mapping, screen.bytes.data(), kScreenCellBytes);
  context.buffer = static_cast<uint8_t*>(mapping);
  context.maplen = kScreenCellBytes;
  context.length = kScreenCellBytes;

  options.columns = kScreenWidth;  // "binary" pictures are character/attribute pairs, a row of 80
  options.font = ANSILOVE_FONT_CP437;
  options.bits = kGlyphWidth;
  options.icecolors = false;

  const bool rendered = ansilove_binary(&context, &options) == 0 && context.png.buffer != nullptr &&
                        context.png.length > 0;
  if (rendered) {
    png.assign(reinterpret_cast<const char*>(context.png.buffer), static_cast<size_t>(context.png.length));
  } else {
    const char* reason = ansilove_error(&context);
    problem = std::string("the picture renderer failed: ") + (reason != nullptr ? reason : "no reason given");
  }
  ansilove_clean(&context);
  return rendered;
}
