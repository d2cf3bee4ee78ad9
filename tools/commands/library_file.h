// A resource library on disk, read only where a command looks: its directory, a chunk's header.
#pragma once
#include <cstdint>
#include <string>

class LibraryFile {
 public:
  LibraryFile() = default;
  LibraryFile(const LibraryFile&) = delete;
  LibraryFile& operator=(const LibraryFile&) = delete;
  ~LibraryFile();

  // Opens `path` under ReadRawFile's rules: a regular file of more than `bound` bytes is
  // refused by its length; a pipe or a device, which cannot be read out of order, is read
  // whole, up to the bound. False (with a message) when it cannot be read.
  bool Open(const std::string& path, size_t bound);

  // The file's length in bytes.
  uint64_t length() const { return length_; }

  // Up to `count` bytes from `at` (fewer at the end of the file). False (with a message) when
  // the file cannot be read there.
  bool Read(uint64_t at, uint64_t count, std::string& bytes);

 private:
  std::string path_;
  int fd_ = -1;           // a regular file, read where asked
  std::string whole_;     // anything else, read at once
  uint64_t length_ = 0;
};
