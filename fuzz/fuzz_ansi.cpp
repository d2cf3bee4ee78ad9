// shlkit's ANSI import over any bytes; what it reads must write back to the same screen.
#include "fuzz/fuzz_input.h"
#include "tools/screen/screen_ansi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in{data, size, 0};
  const AnsiImport imported = ScreenFromAnsi(TakeRest(in));
  const AnsiImport again = ScreenFromAnsi(ScreenToAnsi(imported.screen));
  FuzzRequire(again.screen.bytes == imported.screen.bytes, "an imported screen exports and imports unchanged");
  FuzzRequire(again.droppedCharacters == 0, "an exported screen drops nothing");
  return 0;
}
