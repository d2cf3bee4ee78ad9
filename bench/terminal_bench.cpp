// The terminal backend's flush: the VT bytes for a page turn in a demo document, and for a
// full repaint of the demo's menu screen, with the bytes sent as counters.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/demo_folder.h"
#include "platform/scan_codes.h"
#include "platform/terminal_render.h"

namespace {

constexpr int kExtended = 0;

// The keys that bring the shell from its menu to page `page` (1-based) of menu choice `choice`.
std::vector<int> KeysToPage(int choice, int page) {
  std::vector<int> keys{choice};
  for (int turn = 1; turn < page; ++turn) {
    keys.push_back(kExtended);
    keys.push_back(kScanPageDown);
  }
  return keys;
}

size_t RenderedBytes(const ScreenPicture* shown, const ScreenPicture& next, TerminalColors colors) {
  TerminalShape shape;
  shape.colors = colors;
  std::string out;
  RenderPicture(shown, next, shape, out);
  return out.size();
}

void FullRepaintOfMenu(benchmark::State& state, TerminalColors colors) {
  static ScreenPicture menu;
  if (!DemoScreenAfterKeys({}, menu)) {
    state.SkipWithError("the shell did not reach its menu (is the demo built?)");
    return;
  }
  TerminalShape shape;
  shape.colors = colors;
  std::string out;
  for (auto _ : state) {
    out.clear();
    RenderPicture(nullptr, menu, shape, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes_sent"] = static_cast<double>(out.size());
}
BENCHMARK_CAPTURE(FullRepaintOfMenu, ansi16, TerminalColors::Ansi16);
BENCHMARK_CAPTURE(FullRepaintOfMenu, truecolor, TerminalColors::TrueColor);

// Turning from page `page` to the next one of menu choice `choice`, against painting that
// next page on a terminal whose contents are unknown.
void PageTurn(benchmark::State& state, int choice, int page) {
  static ScreenPicture before;
  static ScreenPicture after;
  if (!DemoScreenAfterKeys(KeysToPage(choice, page), before) ||
      !DemoScreenAfterKeys(KeysToPage(choice, page + 1), after)) {
    state.SkipWithError("the shell did not reach the pages (is the demo built?)");
    return;
  }
  TerminalShape shape;
  std::string out;
  for (auto _ : state) {
    out.clear();
    RenderPicture(&before, after, shape, out);
    benchmark::DoNotOptimize(out.data());
  }
  const size_t full = RenderedBytes(nullptr, after, TerminalColors::Ansi16);
  state.counters["bytes_sent"] = static_cast<double>(out.size());
  state.counters["full_repaint_bytes"] = static_cast<double>(full);
  state.counters["share_of_full"] = static_cast<double>(out.size()) / static_cast<double>(full);
}
BENCHMARK_CAPTURE(PageTurn, instructions_1_to_2, '2', 1);
BENCHMARK_CAPTURE(PageTurn, instructions_2_to_3, '2', 2);
BENCHMARK_CAPTURE(PageTurn, products_1_to_2, '3', 1);

}  // namespace
