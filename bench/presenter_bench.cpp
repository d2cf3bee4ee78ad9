// One page of a demo document laid out on the in-memory console, as the menu loop asks for
// it: the page index rebuilt, the background drawn, the page and its footer presented, and
// the key that ends the dialogue read.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/demo_folder.h"
#include "platform/headless.h"
#include "platform/start.h"
#include "present/markup.h"
#include "present/text_presenter.h"

namespace {

constexpr int kEsc = 27;

void LayOutFirstPage(benchmark::State& state, const char* fileName, int16_t mode, int key) {
  const std::string text = DemoFile(fileName);
  std::string background = DemoFile("BKGND.SHL");
  if (text.empty() || background.empty()) {
    state.SkipWithError("no demo data (is the demo built?)");
    return;
  }
  PlatformStart(HeadlessBackend());
  BackgroundImage = FarPtr{reinterpret_cast<uint8_t*>(background.data()), static_cast<uint32_t>(background.size()), 0};
  std::vector<uint8_t> block(text.size());
  TextDocument document;
  document.left = 5;
  document.top = 3;
  document.right = 75;
  document.bottom = 22;
  document.bgColor = 7;
  document.fgColor = 0;
  int16_t result = -1;
  for (auto _ : state) {
    // The loaded text as the menu loop prepares it: a NUL over its last byte.
    std::memcpy(block.data(), text.data(), text.size());
    block.back() = 0;
    document.pages[0] = FarPtr{block.data(), static_cast<uint32_t>(block.size()), 0};
    IndexPages(document);
    DrawBackground();
    HeadlessScriptKeys({key});
    result = TextPresenter(document, mode);
    benchmark::DoNotOptimize(result);
  }
  if (HeadlessKeysLeft() != 0) state.SkipWithError("the dialogue did not read its key");
  state.counters["pages"] = document.numPages;
  state.counters["result"] = result;
  BackgroundImage = FarPtr{};
}
BENCHMARK_CAPTURE(LayOutFirstPage, menu, "MENU.SHL", TP_MENU, '1');
BENCHMARK_CAPTURE(LayOutFirstPage, instructions, "INSTRUCT.SHL", TP_PAGED, kEsc);
BENCHMARK_CAPTURE(LayOutFirstPage, products, "PRODUCTS.SHL", TP_PAGED, kEsc);

}  // namespace
