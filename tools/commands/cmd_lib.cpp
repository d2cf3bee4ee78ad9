// shlkit lib: makes, lists and unpacks resource libraries. Extraction goes through the
// viewer's own loader, so what it writes is what the viewer would load.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "loader/byte_streams.h"
#include "loader/little_endian.h"
#include "platform/farheap.h"
#include "shell/escaped.h"
#include "tools/commands/shlkit_commands.h"
#include "tools/commands/shlkit_io.h"
#include "tools/encode/vlib_writer.h"
#include "viewer/vlib.h"

namespace {

const char kLibUsage[] =
    "usage: shlkit lib create OUT NAME=FILE[:lzss] ...\n"
    "       shlkit lib list LIB\n"
    "       shlkit lib extract LIB NAME OUT\n";
const char kCreateUsage[] =
    "usage: shlkit lib create OUT NAME=FILE[:lzss] ...\n"
    "Writes a \"VLIB\" library (version 2) to OUT with one chunk per NAME=FILE, in that order.\n"
    "FILE is read as a data file (stored or \"CMP1\"); \":lzss\" compresses the chunk with LZSS.\n"
    "NAME has at most 15 bytes and no control bytes; a chunk holds at most 65535 bytes, and\n"
    "FILE, loaded as the shell loads its files, as many.\n";
const char kListUsage[] =
    "usage: shlkit lib list LIB\n"
    "Prints each directory entry of LIB: name, offset, length, size and compression.\n"
    "LIB holds at most 16777216 bytes; a larger one is refused before it is read.\n";
const char kExtractUsage[] =
    "usage: shlkit lib extract LIB NAME OUT\n"
    "Writes the chunk NAME of LIB, loaded as the viewer loads it, to OUT. Letter case does not\n"
    "matter in NAME; when several entries bear it, the last one counts.\n"
    "LIB holds at most 16777216 bytes; a larger one is refused before it is read.\n";

constexpr uint32_t kLargestChunk = 0xFFFF;
constexpr uint32_t kLargestBlock = 0x10000;

uint32_t Read16(const std::string& bytes, size_t at) {
  return LittleEndian16(reinterpret_cast<const uint8_t*>(bytes.data()) + at);
}

// The directory of a library held in memory. False, with a complaint, when it is not one.
bool ReadDirectory(const std::string& path, const std::string& bytes, std::vector<LibraryEntry>& entries,
                   uint64_t& dataStart) {
  if (bytes.size() < kVlibHeaderBytes || bytes.compare(0, 4, "VLIB") != 0) {
    Complain(path + ": not a \"VLIB\" library");
    return false;
  }
  const uint32_t version = Read16(bytes, 4);
  const uint32_t count = Read16(bytes, 6);
  if (version > kVlibNewestVersion) {
    Complain(path + ": library version " + std::to_string(version) + " is not supported");
    return false;
  }
  dataStart = kVlibHeaderBytes + static_cast<uint64_t>(kVlibEntryBytes) * count;
  if (bytes.size() < dataStart) {
    Complain(path + ": the directory of " + std::to_string(count) + " entries is cut short");
    return false;
  }
  entries.clear();
  for (uint32_t index = 0; index < count; ++index) {
    uint8_t raw[kVlibEntryBytes];
    std::memcpy(raw, bytes.data() + kVlibHeaderBytes + kVlibEntryBytes * index, sizeof raw);
    entries.push_back(LibraryEntryFromBytes(raw));
  }
  return true;
}

std::string EntryName(const LibraryEntry& entry) {
  const void* end = std::memchr(entry.Name, 0, kVlibNameBytes);
  const size_t length = end == nullptr ? kVlibNameBytes : static_cast<const uint8_t*>(end) - entry.Name;
  return std::string(reinterpret_cast<const char*>(entry.Name), length);
}

std::string CompressionOf(const std::string& bytes, uint64_t dataStart, const LibraryEntry& entry) {
  const uint64_t at = dataStart + entry.Offset;
  if (at + kChunkHeaderBytes > bytes.size()) return "(chunk past the end)";
  if (bytes.compare(at, 4, "CUNK") != 0) return "(bad chunk header)";
  const uint32_t compression = Read16(bytes, at + 8);
  if (compression == COMPRESS_NONE) return "stored";
  if (compression == COMPRESS_LZSS) return "lzss";
  return "unknown " + std::to_string(compression);
}

int Create(int argc, char** argv) {
  if (argc >= 1 && IsHelp(argv[0])) {
    std::fputs(kCreateUsage, stdout);
    return kExitDone;
  }
  if (argc < 2) {
    std::fputs(kCreateUsage, stderr);
    return kExitBadUsage;
  }
  std::vector<VlibChunk> chunks;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    const size_t equals = argument.find('=');
    if (equals == std::string::npos || equals == 0 || equals + 1 == argument.size()) {
      Complain("'" + argument + "' is not NAME=FILE[:lzss]");
      return kExitBadUsage;
    }
    VlibChunk chunk;
    chunk.name = argument.substr(0, equals);
    std::string file = argument.substr(equals + 1);
    const std::string suffix = ":lzss";
    if (file.size() > suffix.size() && file.compare(file.size() - suffix.size(), suffix.size(), suffix) == 0) {
      file.resize(file.size() - suffix.size());
      chunk.compression = COMPRESS_LZSS;
    }
    if (chunk.name.size() >= kVlibNameBytes) {
      Complain("chunk name '" + chunk.name + "' is longer than 15 bytes");
      return kExitBadInput;
    }
    for (const char ch : chunk.name) {
      if (static_cast<uint8_t>(ch) < 0x20 || ch == 0x7F) {
        Complain("chunk name '" + chunk.name + "' holds a control byte");
        return kExitBadInput;
      }
    }
    if (!LoadDataFile(file, chunk.data)) return kExitBadInput;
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
  return WriteFileWhole(argv[0], library) ? kExitDone : kExitBadInput;
}

int List(int argc, char** argv) {
  if (argc >= 1 && IsHelp(argv[0])) {
    std::fputs(kListUsage, stdout);
    return kExitDone;
  }
  if (argc != 1) {
    std::fputs(kListUsage, stderr);
    return kExitBadUsage;
  }
  std::string bytes;
  std::vector<LibraryEntry> entries;
  uint64_t dataStart = 0;
  if (!ReadRawFile(argv[0], bytes, kLargestLibrary) || !ReadDirectory(argv[0], bytes, entries, dataStart)) return kExitBadInput;
  std::printf("%-15s %10s %10s %10s  %s\n", "NAME", "OFFSET", "LENGTH", "SIZE", "COMPRESSION");
  for (const LibraryEntry& entry : entries) {
    std::printf("%-15s %10u %10u %10u  %s\n", Escaped(EntryName(entry)).c_str(), entry.Offset, entry.Length, entry.Size,
                CompressionOf(bytes, dataStart, entry).c_str());
  }
  return kExitDone;
}

int Extract(int argc, char** argv) {
  if (argc >= 1 && IsHelp(argv[0])) {
    std::fputs(kExtractUsage, stdout);
    return kExitDone;
  }
  if (argc != 3) {
    std::fputs(kExtractUsage, stderr);
    return kExitBadUsage;
  }
  const std::string path = argv[0];
  const char* name = argv[1];
  std::string bytes;
  std::vector<LibraryEntry> entries;
  uint64_t dataStart = 0;
  if (!ReadRawFile(path, bytes, kLargestLibrary) || !ReadDirectory(path, bytes, entries, dataStart)) return kExitBadInput;
  // The loader takes the last entry of the name; its Size sizes the buffer handed to it.
  const LibraryEntry* wanted = nullptr;
  for (const LibraryEntry& entry : entries)
    if (LibraryNameMatches(entry, name)) wanted = &entry;
  if (wanted == nullptr) {
    Complain(path + ": no chunk named '" + name + "'");
    return kExitBadInput;
  }
  const uint32_t size = wanted->Size;
  if (size > kLargestBlock) {
    Complain(std::string(name) + ": " + std::to_string(size) + " bytes; a loaded chunk holds at most 65536");
    return kExitBadInput;
  }
  FarPtr buffer = FarMalloc(size == 0 ? 1 : size);
  if (FarIsNull(buffer)) {
    Complain(std::string(name) + ": no far memory for " + std::to_string(size) + " bytes");
    return kExitBadInput;
  }
  buffer.size = size;  // the chunk's own bytes, so nothing past them is written or kept
  if (size > 0) std::memset(FarAddress(buffer), 0, size);
  const bool loaded = LoadVLIBFile(path.c_str(), name, buffer) == 1;
  const std::string chunk = size == 0 ? std::string() : std::string(reinterpret_cast<const char*>(FarAddress(buffer)), size);
  FarFree(buffer);
  if (!loaded) {
    Complain(path + ": the data of chunk '" + name + "' was not read whole");
    return kExitBadInput;
  }
  return WriteFileWhole(argv[2], chunk) ? kExitDone : kExitBadInput;
}

}  // namespace

int CmdLib(int argc, char** argv) {
  if (argc < 1) {
    std::fputs(kLibUsage, stderr);
    return kExitBadUsage;
  }
  const char* action = argv[0];
  if (IsHelp(action)) {
    std::fputs(kLibUsage, stdout);
    return kExitDone;
  }
  if (std::strcmp(action, "create") == 0) return Create(argc - 1, argv + 1);
  if (std::strcmp(action, "list") == 0) return List(argc - 1, argv + 1);
  if (std::strcmp(action, "extract") == 0) return Extract(argc - 1, argv + 1);
  Complain(std::string("unknown lib action '") + action + "'");
  std::fputs(kLibUsage, stderr);
  return kExitBadUsage;
}
