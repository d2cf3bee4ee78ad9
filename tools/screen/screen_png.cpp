// Pictures through libansilove, loaded by dlopen when a picture is first asked for: a kit that
// links it would start some fifty libraries for every command. Each call is typed from the
// library's own header, so a call that does not match what it declares is a compile error.
#include "tools/screen/screen_png.h"

#include <ansilove.h>
#include <cstring>
#include <dlfcn.h>
#include <sys/mman.h>

namespace {

constexpr char kLibraryName[] = "libansilove.so.1";
constexpr int kGlyphWidth = 8;  // the VGA's ninth column is not drawn

#define ANSILOVE_CALL(name) decltype(&::name) name = nullptr
struct AnsiloveCalls {
  ANSILOVE_CALL(ansilove_init);
  ANSILOVE_CALL(ansilove_binary);
  ANSILOVE_CALL(ansilove_error);
  ANSILOVE_CALL(ansilove_clean);
};
#undef ANSILOVE_CALL

template <typename Fn>
bool Resolve(void* library, const char* name, Fn& slot) {
  slot = reinterpret_cast<Fn>(dlsym(library, name));
  return slot != nullptr;
}

// Loaded once; null when the library (or a call of it) is not there.
const AnsiloveCalls* Ansilove() {
  static AnsiloveCalls calls;
  static const bool loaded = [] {
    void* library = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return false;
#define RESOLVE(name) Resolve(library, #name, calls.name)
    const bool complete = RESOLVE(ansilove_init) && RESOLVE(ansilove_binary) && RESOLVE(ansilove_error) &&
                          RESOLVE(ansilove_clean);
#undef RESOLVE
    if (!complete) dlclose(library);
    return complete;
  }();
  return loaded ? &calls : nullptr;
}

}  // namespace

bool PngOutputBuiltIn() { return true; }

bool PngOutputReady(std::string& problem) {
  if (Ansilove() != nullptr) return true;
  problem = kPngLibraryMissing;
  return false;
}

bool ScreenToPng(const ScreenCells& screen, std::string& png, std::string& problem) {
  const AnsiloveCalls* ansilove = Ansilove();
  if (ansilove == nullptr) {
    problem = kPngLibraryMissing;
    return false;
  }
  ansilove_ctx context;
  ansilove_options options;
  if (ansilove->ansilove_init(&context, &options) != 0) {
    problem = "the picture renderer could not start";
    return false;
  }
  // The renderer releases its input with munmap, so the cells are handed over in a mapping.
  void* mapping = mmap(nullptr, kScreenCellBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) {
    problem = "no memory for the picture";
    ansilove->ansilove_clean(&context);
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

  const bool rendered = ansilove->ansilove_binary(&context, &options) == 0 && context.png.buffer != nullptr &&
                        context.png.length > 0;
  if (rendered) {
    png.assign(reinterpret_cast<const char*>(context.png.buffer), static_cast<size_t>(context.png.length));
  } else {
    const char* reason = ansilove->ansilove_error(&context);
    problem = std::string("the picture renderer failed: ") + (reason != nullptr ? reason : "no reason given");
  }
  ansilove->ansilove_clean(&context);
  return rendered;
}
