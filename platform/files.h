// DOS file services on handles, read-only, with DOS's case-insensitive file names.
#pragma once
#include <cstdint>
#include <string>
#include "platform/farheap.h"

// The name to open: `name` itself when it exists, else the one directory entry that matches
// it regardless of letter case (first in sorted order when several do), else `name` unchanged.
std::string DosResolveName(const char* name);

// Opens a regular file for reading, raw bytes, without waiting. Returns a handle, or -1 (also
// for a FIFO, a device or a folder).
int DosOpenRead(const char* name);
// Reads up to `count` bytes. Returns the number read, or -1 on an error.
int32_t DosRead(int handle, void* buffer, uint32_t count);
// Reads up to `count` (at most 65535) bytes into far memory, never past the block.
// Returns the number read, or -1 on an error.
int32_t DosReadFar(int handle, const FarPtr& destination, uint16_t count);
// Moves the file position by `delta` from where it is. Returns the new position, or -1.
int64_t DosSeekCurrent(int handle, int64_t delta);
// Length of an open file, or -1.
int64_t DosFileLength(int handle);
void DosClose(int handle);

// A handle opened for reading and closed when this goes, however its user ends (a stop
// included): a kit that loads file after file in one process must not run out of handles.
class DosOpenFile {
 public:
  explicit DosOpenFile(const char* name) : handle_(DosOpenRead(name)) {}
  DosOpenFile(const DosOpenFile&) = delete;
  DosOpenFile& operator=(const DosOpenFile&) = delete;
  ~DosOpenFile() {
    if (handle_ >= 0) DosClose(handle_);
  }
  int handle() const { return handle_; }

 private:
  int handle_;
};
