// Stream sizes of both encoders beside the greedy strategy with a full search (the tests'
// yardstick), in total over a set of texts: prose of eight seeds at 61,440 bytes and the
// demo's documents; and over low-redundancy letters.
//   encode_driver
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_data.h"
#include "bench/demo_folder.h"
#include "tests/support/greedy_yardstick.h"
#include "tools/encode/lzh_encoder.h"
#include "tools/encode/lzss_encoder.h"

namespace {

struct Totals {
  size_t input = 0;
  size_t greedyLzss = 0;
  size_t lzss = 0;
  size_t greedyLzh = 0;
  size_t lzh = 0;
};

void Add(Totals& totals, const std::string& raw) {
  totals.input += raw.size();
  totals.greedyLzss += LZSSEncodeItems(raw, GreedyYardstick(raw, kLzssRing)).size();
  totals.lzss += LZSSEncode(raw).size();
  totals.greedyLzh += LzhEncodeItems(raw, GreedyYardstick(raw, kLzhRing)).size();
  totals.lzh += LzhEncode(raw).size();
}

void Print(const char* what, const Totals& t) {
  const auto line = [&](const char* coder, size_t greedy, size_t ours) {
    std::printf("%-5s %-32s %8zu input bytes: greedy %7zu, ours %7zu (%+.2f%%)\n", coder, what, t.input, greedy, ours,
                100.0 * (static_cast<double>(ours) - static_cast<double>(greedy)) / static_cast<double>(greedy));
  };
  line("LZSS", t.greedyLzss, t.lzss);
  line("LZH", t.greedyLzh, t.lzh);
}

}  // namespace

int main() {
  Totals text;
  for (uint32_t seed = 1; seed <= 8; ++seed) Add(text, ManualText(61440, seed));
  for (const char* name : {"MENU.SHL", "QUICK.SHL", "INSTRUCT.SHL", "PRODUCTS.SHL", "ORDER.SHL"}) {
    const std::string document = DemoFile(name);
    if (document.empty()) {
      std::fprintf(stderr, "encode_driver: the demo's %s does not load\n", name);
      return 1;
    }
    Add(text, document);
  }
  Print("text (prose, demo documents)", text);
  Totals lowRedundancy;
  for (uint32_t seed = 1; seed <= 4; ++seed) Add(lowRedundancy, LowRedundancyText(61440, seed));
  Print("low-redundancy letters", lowRedundancy);
  return 0;
}
