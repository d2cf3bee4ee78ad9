// Taking typed values off the front of a fuzzer's input; past its end every value is 0.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

struct FuzzInput {
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t used = 0;
};

inline uint8_t TakeByte(FuzzInput& in) { return in.used < in.size ? in.data[in.used++] : 0; }

inline uint16_t TakeU16(FuzzInput& in) {
  const uint16_t low = TakeByte(in);
  return static_cast<uint16_t>(low | (TakeByte(in) << 8));
}

inline uint32_t TakeU32(FuzzInput& in) {
  const uint32_t low = TakeU16(in);
  return low | (static_cast<uint32_t>(TakeU16(in)) << 16);
}

// Bytes up to a NUL (taken, not kept) or up to `most` bytes, whichever comes first.
inline std::string TakeName(FuzzInput& in, size_t most) {
  std::string name;
  while (in.used < in.size && name.size() < most) {
    const uint8_t b = in.data[in.used++];
    if (b == 0) break;
    name.push_back(static_cast<char>(b));
  }
  return name;
}

inline std::string TakeRest(FuzzInput& in) {
  std::string rest(reinterpret_cast<const char*>(in.data + in.used), in.size - in.used);
  in.used = in.size;
  return rest;
}

// Stops the harness when something that must hold does not: the fuzzer reports it as a crash.
void FuzzRequire(bool holds, const char* what);
