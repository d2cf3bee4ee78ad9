// shlkit lib: makes, lists and unpacks resource libraries. Extraction goes through the
// viewer's own loader, so what it writes is what the viewer would load.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "loader/byte_streams.h"
#include "loader/little_endian.h"
#include "platform/escaped.h"
#include "platform/farheap.h"
#include "tools/commands/command_line.h"
#include "tools/commands/library_file.h"
#include "tools/commands/shlkit_commands.h"
#include "tools/commands/shlkit_io.h"
#include "tools/encode/vlib_writer.h"
#include "viewer/vlib.h"

namespace {

// Each help text is one literal joined from adjacent pieces.
const char* const kLibHelp[] = {
    "Resource libraries (\"VLIB\"), such as LAST.SHL with the closing screen.\n"
    "\"shlkit lib SUBCOMMAND --help\" tells more.\n"};
const char* const kCreateHelp[] = {
    "Writes a \"VLIB\" library (version 2) to OUT with one chunk per NAME=FILE, in that order.\n"
    "FILE is read as a data file (stored or \"CMP1\"); \":lzss\" compresses the chunk with LZSS.\n"
    "NAME has at most 15 bytes and no control bytes; a chunk holds at most 65535 bytes, and\n"
    "FILE, loaded as the shell loads its files, as many.\n"};
const char* const kListHelp[] = {
    "Prints each directory entry of LIB: name, offset, length, size and compression.\n"
    "LIB holds at most 16777216 bytes; a larger one is refused before it is read.\n"};
const char* const kExtractHelp[] = {
    "Writes the chunk NAME of LIB, loaded as the viewer loads it, to OUT. Letter case does not\n"
    "matter in NAME; when several entries bear it, the last one counts.\n"
    "LIB holds at most 16777216 bytes; a larger one is refused before it is read.\n"};

// At least one NAME=FILE must follow OUT, hence two operands at least.
const CommandTable kCreateCommand = {
    .path = "shlkit lib create",
    .summary = "a library of the files given",
    .operands = "OUT NAME=FILE[:lzss]...",
    .minOperands = 2,
    .maxOperands = kAnyNumber,
    .help = kCreateHelp,
};
const CommandTable kListCommand = {
    .path = "shlkit lib list",
    .summary = "the directory of a library",
    .operands = "LIB",
    .minOperands = 1,
    .maxOperands = 1,
    .help = kListHelp,
};
const CommandTable kExtractCommand = {
    .path = "shlkit lib extract",
    .summary = "one chunk of a library",
    .operands = "LIB NAME OUT",
    .minOperands = 3,
    .maxOperands = 3,
    .help = kExtractHelp,
};

// A stored chunk holds at most 65535 bytes, while extract accepts a loaded Size of up to 65536,
// one more.
constexpr uint32_t kLargestChunk = 0xFFFF;
constexpr uint32_t kLargestBlock = 0x10000;

// The caller must have two bytes at `at`: ReadDirectory checks the header length first and
// CompressionOf the chunk-header length.
uint32_t Read16(const std::string& bytes, size_t at) {
  return LittleEndian16(reinterpret_cast<const uint8_t*>(bytes.data()) + at);
}

// The directory of a library. False, with a complaint, when it is not one.
bool ReadDirectory(const std::string& path, LibraryFile& library, std::vector<LibraryEntry>& entries,
                   uint64_t& dataStart) {
  std::string header;
  // Read can return fewer bytes than asked for, so the header's length is checked next, before its
  // bytes are compared or read.
  if (!library.Read(0, kVlibHeaderBytes, header)) return false;
  if (header.size() < kVlibHeaderBytes || header.compare(0, 4, "VLIB") != 0) {
    Complain(path + ": not a \"VLIB\" library");
    return false;
  }
  const uint32_t version = Read16(header, 4);
  const uint32_t count = Read16(header, 6);
  // Every version up to the newest is accepted, older ones included.
  if (version > kVlibNewestVersion) {
    Complain(path + ": library version " + std::to_string(version) + " is not supported");
    return false;
  }
  // Worked in 64 bits; a count of 3 puts the data right after the header and three entries. With a
  // count of 0 the directory is empty and the data starts right after the header.
  dataStart = kVlibHeaderBytes + static_cast<uint64_t>(kVlibEntryBytes) * count;
  std::string directory;
  if (!library.Read(kVlibHeaderBytes, dataStart - kVlibHeaderBytes, directory)) return false;
  // A short read means the file ends inside the directory.
  if (kVlibHeaderBytes + directory.size() < dataStart) {
    Complain(path + ": the directory of " + std::to_string(count) + " entries is cut short");
    return false;
  }
  // The caller's vector is replaced, not appended to.
  entries.clear();
  for (uint32_t index = 0; index < count; ++index) {
    uint8_t raw[kVlibEntryBytes];
    std::memcpy(raw, directory.data() + kVlibEntryBytes * index, sizeof raw);
    entries.push_back(LibraryEntryFromBytes(raw));
  }
  return true;
}

// The name runs to the first NUL in the field; a field with no NUL is taken whole.
std::string EntryName(const LibraryEntry& entry) {
  const void* end = std::memchr(entry.Name, 0, kVlibNameBytes);
  const size_t length = end == nullptr ? kVlibNameBytes : static_cast<const uint8_t*>(end) - entry.Name;
  return std::string(reinterpret_cast<const char*>(entry.Name), length);
}

// Empty when the chunk's header cannot be read at all.
std::string CompressionOf(LibraryFile& library, uint64_t dataStart, const LibraryEntry& entry) {
  // Offsets count from the end of the directory, not from the start of the file.
  const uint64_t at = dataStart + entry.Offset;
  std::string header;
  // A chunk past the end gets a label rather than a failure; the empty string is kept for a read
  // that fails, which List treats as fatal.
  if (at + kChunkHeaderBytes > library.length()) return "(chunk past the end)";
  if (!library.Read(at, kChunkHeaderBytes, header)) return std::string();
  if (header.size() < kChunkHeaderBytes) return "(chunk past the end)";
  if (header.compare(0, 4, "CUNK") != 0) return "(bad chunk header)";
  // The compression code sits at byte 8 of the chunk header; codes other than stored and LZSS are
  // shown by their number.
  const uint32_t compression = Read16(header, 8);
  if (compression == COMPRESS_NONE) return "stored";
  if (compression == COMPRESS_LZSS) return "lzss";
  return "unknown " + std::to_string(compression);
}

// Each operand after OUT is parsed, checked and loaded in order, the first bad one ending the
// command; the library is then built in memory and written once.
int Create(int argc, char** argv) {
  CommandLine line;
  if (const int parsed = ParseCommandLine(kCreateCommand, argc, argv, line); parsed != kGoOn) return parsed;
  std::vector<VlibChunk> chunks;
  for (size_t i = 1; i < line.operands.size(); ++i) {
    const std::string& argument = line.operands[i];
    // The first '=' splits, so "A=b=c" names chunk "A" from the file "b=c".
    const size_t equals = argument.find('=');
    // An empty name or an empty file part is a usage error.
    if (equals == std::string::npos || equals == 0 || equals + 1 == argument.size())
      return UsageError(kCreateCommand, "'" + argument + "' is not NAME=FILE[:lzss]");
    VlibChunk chunk;
    chunk.name = argument.substr(0, equals);
    std::string file = argument.substr(equals + 1);
    const std::string suffix = ":lzss";
    // The name must be longer than the suffix, so "X=:lzss" takes a file literally named ":lzss"
    // and stores it uncompressed.
    if (file.size() > suffix.size() && file.compare(file.size() - suffix.size(), suffix.size(), suffix) == 0) {
      file.resize(file.size() - suffix.size());
      chunk.compression = COMPRESS_LZSS;
    }
    // A name of kVlibNameBytes bytes or more is refused; the message gives the limit as 15.
    if (chunk.name.size() >= kVlibNameBytes) {
      Complain("chunk name '" + chunk.name + "' is longer than 15 bytes");
      return kExitBadInput;
    }
    for (const char ch : chunk.name) {
      // The cast matters where char is signed: without it, bytes from 0x80 up would read as
      // negative and be refused as control bytes.
      if (static_cast<uint8_t>(ch) < 0x20 || ch == 0x7F) {
        Complain("chunk name '" + chunk.name + "' holds a control byte");
        return kExitBadInput;
      }
    }
    // A "CMP1" FILE is unpacked here, so the chunk holds its plain bytes.
    if (!LoadDataFile(file, chunk.data)) return kExitBadInput;
    // The limit applies to the loaded bytes, after any unpacking.
    if (chunk.data.size() > kLargestChunk) {
      Complain(file + ": " + std::to_string(chunk.data.size()) + " bytes; a chunk holds at most 65535");
      return kExitBadInput;
    }
    chunks.push_back(std::move(chunk));
  }
  std::string library;
  std::string problem;
  if (!VlibBuild(chunks, library, problem)) {
    Complain(problem);
    return kExitBadInput;
  }
  // The file is written only after every chunk has loaded and the build has succeeded, so any
  // failure leaves OUT untouched.
  return WriteFileWhole(line.operands[0], library) ? kExitDone : kExitBadInput;
}

int List(int argc, char** argv) {
  CommandLine line;
  if (const int parsed = ParseCommandLine(kListCommand, argc, argv, line); parsed != kGoOn) return parsed;
  const std::string& path = line.operands[0];
  LibraryFile library;
  std::vector<LibraryEntry> entries;
  uint64_t dataStart = 0;
  // The file is refused above kLargestLibrary before anything is read.
  if (!library.Open(path, kLargestLibrary) || !ReadDirectory(path, library, entries, dataStart)) return kExitBadInput;
  // Every chunk header is read before a line is printed, so a read that fails prints none.
  std::vector<std::string> compressions;
  for (const LibraryEntry& entry : entries) {
    compressions.push_back(CompressionOf(library, dataStart, entry));
    if (compressions.back().empty()) return kExitBadInput;
  }
  std::printf("%-15s %10s %10s %10s  %s\n", "NAME", "OFFSET", "LENGTH", "SIZE", "COMPRESSION");
  for (size_t i = 0; i < entries.size(); ++i) {
    const LibraryEntry& entry = entries[i];
    // Offset, Length and Size are printed as stored in the directory entry.
    std::printf("%-15s %10u %10u %10u  %s\n", Escaped(EntryName(entry)).c_str(), entry.Offset, entry.Length, entry.Size,
                compressions[i].c_str());
  }
  return kExitDone;
}

// The lookup follows the loader's rules; the buffer is sized from the chosen entry and filled by
// the viewer's own LoadVLIBFile.
int Extract(int argc, char** argv) {
  CommandLine line;
  if (const int parsed = ParseCommandLine(kExtractCommand, argc, argv, line); parsed != kGoOn) return parsed;
  const std::string& path = line.operands[0];
  const char* name = line.operands[1].c_str();
  LibraryFile library;
  std::vector<LibraryEntry> entries;
  uint64_t dataStart = 0;
  if (!library.Open(path, kLargestLibrary) || !ReadDirectory(path, library, entries, dataStart)) return kExitBadInput;
  // The loader takes the last entry of the name; its Size sizes the buffer handed to it.
  const LibraryEntry* wanted = nullptr;
  for (const LibraryEntry& entry : entries)
    if (LibraryNameMatches(entry, name)) wanted = &entry;
  if (wanted == nullptr) {
    Complain(path + ": no chunk named '" + name + "'");
    return kExitBadInput;
  }
  const uint32_t size = wanted->Size;
  // A Size above 65536 is refused before any memory is taken.
  if (size > kLargestBlock) {
    Complain(std::string(name) + ": " + std::to_string(size) + " bytes; a loaded chunk holds at most 65536");
    return kExitBadInput;
  }
  // A zero Size still asks for one byte, while buffer.size is set to 0 just below, so none of it
  // is written or copied.
  FarPtr buffer = FarMalloc(size == 0 ? 1 : size);
  if (FarIsNull(buffer)) {
    Complain(std::string(name) + ": no far memory for " + std::to_string(size) + " bytes");
    return kExitBadInput;
  }
  buffer.size = size;  // the chunk's own bytes, so nothing past them is written or kept
  // Zeroed first, so any byte the loader leaves unwritten comes out as zero rather than old
  // memory.
  if (size > 0) std::memset(FarAddress(buffer), 0, size);
  // Only a return of 1 counts as the whole chunk read.
  const bool loaded = LoadVLIBFile(path.c_str(), name, buffer, ChunkReads::Whole) == 1;
  // Copied out before the buffer is freed on the next line.
  const std::string chunk = size == 0 ? std::string() : std::string(reinterpret_cast<const char*>(FarAddress(buffer)), size);
  FarFree(buffer);
  if (!loaded) {
    Complain(path + ": the data of chunk '" + name + "' was not read whole");
    return kExitBadInput;
  }
  return WriteFileWhole(line.operands[2], chunk) ? kExitDone : kExitBadInput;
}

// Each subcommand's table is paired with the function that runs it; RunCommandWithSubcommands
// dispatches on the first operand.
const Subcommand kLibSubcommands[] = {
    {&kCreateCommand, Create},
    {&kListCommand, List},
    {&kExtractCommand, Extract},
};

}  // namespace

const CommandTable kLibCommand = {
    .path = "shlkit lib",
    .summary = "resource libraries (\"VLIB\")",
    .operands = "SUBCOMMAND [ARGS...]",
    .minOperands = 1,
    .maxOperands = kAnyNumber,
    .help = kLibHelp,
    .subcommands = kLibSubcommands,
};

int CmdLib(int argc, char** argv) { return RunCommandWithSubcommands(kLibCommand, argc, argv); }
