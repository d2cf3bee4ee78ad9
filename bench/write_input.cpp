// Writes one of the benchmarks' generated inputs to a file, for the whole-process figures:
//   write_input manual|lowred SIZE OUT
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/bench_data.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: write_input manual|lowred SIZE OUT\n");
    return 2;
  }
  const size_t size = std::strtoul(argv[2], nullptr, 10);
  std::string bytes;
  if (std::strcmp(argv[1], "manual") == 0) bytes = ManualText(size);
  else if (std::strcmp(argv[1], "lowred") == 0) bytes = LowRedundancyText(size);
  else {
    std::fprintf(stderr, "write_input: no input '%s'\n", argv[1]);
    return 2;
  }
  std::FILE* out = std::fopen(argv[3], "wb");
  if (out == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() || std::fclose(out) != 0) {
    std::fprintf(stderr, "write_input: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
