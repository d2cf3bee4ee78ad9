// File helpers shared by shlkit's commands.
#pragma once
#include <functional>
#include <sys/stat.h>
#include <string>

constexpr int kExitDone = 0;
constexpr int kExitBadInput = 1;
constexpr int kExitBadUsage = 2;

// Loads a data file through BLoad, so stored and "CMP1" files both work. False (with a message
// on standard error, naming the file) when it cannot be loaded; a regular file longer than the
// shell loads is refused by its length before it is read.
bool LoadDataFile(const std::string& path, std::string& bytes);

struct TextDocument;
// Loads a markup file and prepares it as the shell prepares a loaded text, in the shell's
// window and colours. False (with a message) when it cannot be loaded or prepared.
bool LoadShellDocument(const std::string& path, TextDocument& document);

// The most that each command reads of an input. The shell loads at most 65,535 bytes a file;
// UTF-8 takes up to three bytes for a PC character; ANSI art spends many bytes on a cell.
constexpr size_t kLargestDataFile = 65535;
constexpr size_t kLargestConvertInput = 3 * kLargestDataFile;
constexpr size_t kLargestScreenSource = 1 << 20;
constexpr size_t kLargestLibrary = 16 << 20;

// Reads a file as it is on disk, refusing it (with a message) when it holds more than `bound`
// bytes: a regular file at once, by its length; anything else once `bound` bytes are read.
bool ReadRawFile(const std::string& path, std::string& bytes, size_t bound);

// Opens a file for ReadRawFile's rules without reading it: the descriptor, with its facts; -1
// (with the same messages) for a folder, a file that cannot be opened, or a regular file of
// more than `bound` bytes.
int OpenBoundedFile(const std::string& path, size_t bound, struct stat& facts);

// ReadRawFile's reading, of a file that OpenBoundedFile opened; closes `fd`.
bool ReadOpenedFile(int fd, const struct stat& facts, const std::string& path, size_t bound, std::string& bytes);

// The descriptor that OUT names: 1 for "-" and /dev/stdout, N for /dev/fd/N; -1 for any other
// OUT. Those are written where they stand, so that appending and pipes work.
int NamedDescriptor(const std::string& path);

// Writes OUT. "-", /dev/stdout and /dev/fd/N are written through that descriptor; a FIFO or
// a device is written straight; a regular file (a link followed to its target) is replaced
// whole or not at all, through a temporary file beside it that keeps the old mode and owner.
bool WriteFileWhole(const std::string& path, const std::string& bytes);

// Runs `work`. When the system's code stops in it, says "shlkit: FILE: message" (FILE the one
// the stop names, else `file`) and gives false.
bool RunNamingStops(const std::string& file, const std::function<void()>& work);

// Prints "shlkit: message" on standard error, its control bytes escaped.
void Complain(const std::string& message);

// True when `folder` does not exist or is an empty folder, the only places where the commands
// that make a whole folder (init, web) write; else says so, naming `command`, and gives false.
bool NewOrEmptyFolder(const std::string& folder, const char* command);

// The folder this shlkit was started from, where the files shipped with it lie; empty when the
// system cannot tell.
std::string ThisProgramsFolder();
