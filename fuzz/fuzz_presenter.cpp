// IndexPages, then TextPresenter on the memory console, with a fuzzed window, mode and key
// script; the run ends when the keys run out (or a page limit ends the program).
#include <vector>

#include "fuzz/fuzz_document.h"
#include "fuzz/fuzz_input.h"
#include "platform/headless.h"
#include "platform/stop.h"
#include "platform/start.h"
#include "present/markup.h"
#include "present/text_presenter.h"

namespace {

constexpr int16_t kModes = 6;
// By mode: the menu's 1 to 5 and 6 for ESC; paged and any-key 0; ENTER/ESC and key/ESC 0 or
// 1; 1/2/ESC 0 to 2.
constexpr int16_t kLargestResult[kModes] = {6, 0, 0, 1, 1, 2};
constexpr int kMostCalls = 64;  // the menu loop calls again after each return
constexpr uint32_t kScreenImageBytes = 4007;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PlatformStart(HeadlessBackend());
  recursing = 0;
  FuzzInput in{data, size, 0};
  const uint8_t shape = TakeByte(in);
  const int16_t mode = static_cast<int16_t>(shape % kModes);
  const size_t keyCount = TakeByte(in);
  std::vector<int> keys;
  for (size_t i = 0; i < keyCount; ++i) keys.push_back(TakeByte(in));
  std::vector<uint8_t> background(kScreenImageBytes, 0x1F);
  // A background of any length, none included.
  const uint32_t backgroundBytes = (shape & 0x80) ? TakeU16(in) % (kScreenImageBytes + 1) : kScreenImageBytes;
  BackgroundImage = FarPtr{background.data(), backgroundBytes, 0};
  std::vector<uint8_t> text;
  TextDocument document = FuzzDocument(in, text);
  HeadlessScriptKeys(keys);
  try {
    IndexPages(document);
    FuzzRequire(document.numPages >= 0 && document.numPages < kMaxPageEntries, "the page count fits the table");
    for (int call = 0; call < kMostCalls; ++call) {
      const size_t keysBefore = HeadlessKeysLeft();
      const int16_t result = TextPresenter(document, mode);
      FuzzRequire(result >= 0 && result <= kLargestResult[mode], "the result is one that the mode gives");
      if (HeadlessKeysLeft() == keysBefore) break;  // a document that never waits returns at once
    }
  } catch (const ProcessEnded&) {
    // The keys ran out.
  } catch (const Stop&) {
    // Too many pages, a run too long, a page end while recursing: the shell would stop here.
  }
  recursing = 0;
  BackgroundImage = FarPtr{};
  return 0;
}
