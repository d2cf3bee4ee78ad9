// Helpers for the viewer's tests: the independent vectors, temporary folders, far blocks made
// from bytes, and running code that ends the program on the headless backend.
#pragma once
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "platform/farheap.h"
#include "platform/stop.h"
#include "tests/support/test_platform.h"

inline std::string VectorPath(const std::string& relative) { return std::string(SHELL_VECTORS_DIR) + "/" + relative; }

inline bool ReadBytes(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << path;
}

// A folder of its own for each test, removed afterwards.
struct TempFolder {
  std::string path;
  TempFolder() {
    char pattern[] = "/tmp/viewer_test_XXXXXX";
    const char* made = mkdtemp(pattern);
    path = made == nullptr ? std::string() : std::string(made);
  }
  ~TempFolder() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
  std::string File(const std::string& name) const { return path + "/" + name; }
};

// A new far block holding `bytes`.
inline FarPtr FarFromBytes(const std::string& bytes) {
  FarPtr block = FarMalloc(static_cast<uint32_t>(bytes.size()));
  if (!bytes.empty()) std::memcpy(FarAddress(block), bytes.data(), bytes.size());
  return block;
}

inline std::string FarBytes(const FarPtr& block, uint32_t count) {
  return std::string(reinterpret_cast<const char*>(block.block + block.offset), count);
}

// How a run ended: through ProcessExit (or a successful exec) with a code; by a stop, which
// the viewer ends with exit code 1 after printing `stopLine` (its message and a line end); or
// not at all.
struct Ending {
  bool ended = false;
  int code = -1;
  std::string stopLine;
};

template <typename Body>
Ending RunUntilEnd(Body body) {
  try {
    body();
  } catch (const ProcessEnded& end) {
    return Ending{true, end.code, {}};
  } catch (const Stop& stop) {
    return Ending{true, 1, stop.message() + "\n"};
  }
  return Ending{};
}
