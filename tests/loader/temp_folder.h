// A fresh folder under the system's temporary directory for one test, removed afterwards.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// Makes a unique folder under the temporary directory with mkdtemp, reporting failure as an empty
// path; RemoveTempFolder deletes it recursively, ignoring errors and skipping an empty path.
// WriteFile and ReadFile move whole files as binary.
struct TempFolder {
  std::filesystem::path path;
};

inline TempFolder MakeTempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "loader-test-XXXXXX").string();
  // mkdtemp fills in the XXXXXX inside pattern's own buffer, and made points into it, so it is
  // copied into a path before pattern goes.
  const char* made = mkdtemp(pattern.data());
  return TempFolder{made == nullptr ? std::filesystem::path() : std::filesystem::path(made)};
}

inline void RemoveTempFolder(TempFolder& folder) {
  std::error_code ignored;
  if (!folder.path.empty()) std::filesystem::remove_all(folder.path, ignored);
}

inline std::string WriteFile(const TempFolder& folder, const std::string& name, const std::string& bytes) {
  const std::string path = (folder.path / name).string();
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
