// IndexPages, then PrintDocument to the headless printer, with a fuzzed window and keys that
// arrive while it prints.
#include <vector>

#include "fuzz/fuzz_document.h"
#include "fuzz/fuzz_input.h"
#include "present/markup.h"
#include "shell/print_document.h"
#include "platform/stop.h"
#include "tests/support/test_platform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StartTestPlatform();
  FuzzInput in{data, size, 0};
  const size_t keyCount = TakeByte(in) % 4;
  std::vector<int> keys;
  for (size_t i = 0; i < keyCount; ++i) keys.push_back(TakeByte(in));
  const int keyDelay = TakeByte(in);
  std::vector<uint8_t> text;
  TextDocument document = FuzzDocument(in, text);
  HeadlessScriptKeys(keys);
  ScriptKeyWaitingDelay(keyDelay);
  try {
    IndexPages(document);
    const uint16_t stopped = PrintDocument(document);
    FuzzRequire(stopped <= 1, "the result is 0 or 1");
    FuzzRequire(HeadlessPrinterDocuments().size() == 1, "one document ended");
    FuzzRequire(HeadlessPrinterDocuments().back() == (stopped == 1), "cancelled exactly when stopped");
  } catch (const ProcessEnded&) {
    // A key read found none left.
  } catch (const Stop&) {
    // Too many pages, or a run too long for the print buffer: the shell would stop here.
  }
  return 0;
}
