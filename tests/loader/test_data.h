// Reproducible inputs for the loader's tests: text that compresses like a document, and noise.
#pragma once
#include <cstdint>
#include <string>

inline uint32_t NextRandom(uint32_t& state) {
  state = state * 1664525u + 1013904223u;
  return state >> 8;
}

inline std::string RandomBytes(size_t size, uint32_t seed) {
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(NextRandom(seed) & 0xFF);
  return bytes;
}

// Words, markup and line ends in varying order: many short and long copies, far and near.
inline std::string SampleText(size_t size, uint32_t seed = 7) {
  static const char* const kWords[] = {"the ",    "shell ",  "reads ",   "^C",     "menu ",   "page ",
                                       "\r\n",    "order ",  "form ",    "game ",   "PRINT ",  "^EP\r\n",
                                       "of ",     "catalog ", "quick ",  "start ",  "notes ",  "       ",
                                       "1995 ",   "press ",  "ESC ",     "key. ",   "\t",      "^F4"};
  std::string text;
  while (text.size() < size) text += kWords[NextRandom(seed) % (sizeof kWords / sizeof kWords[0])];
  text.resize(size);
  return text;
}
