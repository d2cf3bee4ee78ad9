#include "tests/malformed/malformed_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/farheap.h"
#include "tests/support/test_platform.h"


CaseFolder::CaseFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "malformed-XXXXXX").string();
  if (mkdtemp(pattern.data()) != nullptr) path = pattern;
}

CaseFolder::~CaseFolder() {
  std::error_code ignored;
  if (!path.empty()) std::filesystem::remove_all(path, ignored);
}

std::string WriteCaseFile(const CaseFolder& folder, const std::string& name, const std::string& bytes) {
  const std::string file = folder.path + "/" + name;
  std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return file;
}

Ending RunToEnd(const std::function<void()>& call) {
  Ending ending;
  g_fatalMessage.clear();
  try {
    call();
    ending.returned = true;
  } catch (const ProcessEnded& ended) {
    ending.keysRanOut = ended.keysRanOut;
    ending.exitCode = ended.code;
    ending.fatalMessage = g_fatalMessage;
  }
  return ending;
}

std::string Little16(uint16_t value) {
  return std::string{static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

std::string Little32(uint32_t value) { return Little16(value & 0xFFFF) + Little16(static_cast<uint16_t>(value >> 16)); }
