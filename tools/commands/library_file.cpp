/*
 * Reads a resource library either in place or whole. Open asks OpenBoundedFile for a descriptor
 * and keeps it only for a regular file, whose length comes from stat; any other kind is read at
 * once into whole_. Read then serves a range from the descriptor or from that string, so callers
 * need not know which.
 */
#include "tools/commands/library_file.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include "tools/commands/shlkit_io.h"

LibraryFile::~LibraryFile() {
  if (fd_ >= 0) close(fd_);
}

bool LibraryFile::Open(const std::string& path, size_t bound) {
  path_ = path;
  struct stat facts {};
  const int fd = OpenBoundedFile(path, bound, facts);
  if (fd < 0) return false;
  if (S_ISREG(facts.st_mode)) {
    fd_ = fd;
    length_ = static_cast<uint64_t>(facts.st_size);
    return true;
  }
  // Read from this opening: a FIFO opened again would wait for a writer that has gone.
  if (!ReadOpenedFile(fd, facts, path, bound, whole_)) return false;
  length_ = whole_.size();
  return true;
}

bool LibraryFile::Read(uint64_t at, uint64_t count, std::string& bytes) {
  bytes.clear();
  // A start at or past the end yields no bytes and still succeeds.
  if (at >= length_) return true;
  const uint64_t wanted = std::min(count, length_ - at);
  if (fd_ < 0) {
    bytes = whole_.substr(at, wanted);
    return true;
  }
  bytes.resize(wanted);
  size_t got = 0;
  while (got < wanted) {
    // pread keeps no file position, so each call names its own offset; an EINTR interruption
    // retries.
    const ssize_t read_ = pread(fd_, bytes.data() + got, wanted - got, static_cast<off_t>(at + got));
    if (read_ < 0 && errno == EINTR) continue;
    if (read_ < 0) {
      Complain("cannot read " + path_);
      return false;
    }
    if (read_ == 0) break;  // the file shrank since it was opened
    got += static_cast<size_t>(read_);
  }
  bytes.resize(got);
  return true;
}
