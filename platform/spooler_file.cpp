/*
 * Prints to numbered files in the folder given by TEXTSHELL_PRINTER=file:FOLDER. A caller takes
 * the folder from PrintToFilesChosen and checks it with PrintFolderReady, then makes one PrintFile
 * per document. CreatePrintFile picks one past the highest NNNN.txt there, WritePrintFile adds
 * text until an error sets `failed`, and ClosePrintFile closes the file and deletes it unless it
 * is kept and whole.
 */
#include "platform/spooler_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kFilePrinterPrefix[] = "file:";
constexpr char kExtension[] = ".txt";
constexpr int kDigits = 4;
// Others printing into the same folder at the same moment take numbers too: this many tries.
constexpr int kCreateTries = 1000;

// The number of a name made of at least four digits and ".txt", else 0.
unsigned long NumberOf(const std::string& name) {
  const size_t digits = name.size() - (sizeof kExtension - 1);
  // The name needs at least eight characters ending in ".txt", so "12.txt" and "." give 0.
  if (name.size() < sizeof kExtension - 1 + kDigits || name.compare(digits, std::string::npos, kExtension) != 0) return 0;
  unsigned long number = 0;
  for (size_t at = 0; at < digits; ++at) {
    // Stopping once past 99999999 keeps number * 10 + 9 within 32 bits, so a name of ten or more
    // digits counts as 0.
    if (name[at] < '0' || name[at] > '9' || number > 99999999UL) return 0;
    number = number * 10 + static_cast<unsigned long>(name[at] - '0');
  }
  return number;
}

unsigned long HighestNumber(const std::string& folder) {
  unsigned long highest = 0;
  DIR* listing = opendir(folder.c_str());
  if (listing == nullptr) return highest;
  while (const dirent* entry = readdir(listing)) {
    const unsigned long number = NumberOf(entry->d_name);
    if (number > highest) highest = number;
  }
  closedir(listing);
  return highest;
}

}  // namespace

bool PrintToFilesChosen(std::string& folder) {
  const char* setting = std::getenv("TEXTSHELL_PRINTER");
  if (setting == nullptr) return false;
  const std::string chosen = setting;
  // The prefix must start the value; "file:" alone leaves an empty folder, which PrintFolderReady
  // refuses.
  if (chosen.rfind(kFilePrinterPrefix, 0) != 0) return false;
  folder = chosen.substr(sizeof kFilePrinterPrefix - 1);
  return true;
}

bool PrintFolderReady(const std::string& folder) {
  struct stat info;
  if (folder.empty()) return false;
  return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && access(folder.c_str(), W_OK | X_OK) == 0;
}

PrintFile CreatePrintFile(const std::string& folder) {
  PrintFile file;
  // An unreadable folder, or one with no numbered files yet, starts at 1, written 0001.txt.
  unsigned long number = HighestNumber(folder) + 1;
  for (int tries = 0; tries < kCreateTries; ++tries, ++number) {
    char name[32];
    std::snprintf(name, sizeof name, "%0*lu%s", kDigits, number, kExtension);
    file.path = folder + "/" + name;
    // A new file only: whatever is there already, even a link, stays as it is.
    file.fd = open(file.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    // Only a name already taken moves on to the next number; any other error ends the tries.
    if (file.fd >= 0 || errno != EEXIST) break;
  }
  if (file.fd < 0) file.path.clear();
  return file;
}

void WritePrintFile(PrintFile& file, const std::string& bytes) {
  size_t done = 0;
  while (file.fd >= 0 && !file.failed && done < bytes.size()) {
    const ssize_t written = write(file.fd, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    // A zero-byte write or any error but EINTR sets `failed`, which also stops every later call.
    if (written <= 0) file.failed = true;
    else done += static_cast<size_t>(written);
  }
}

void ClosePrintFile(PrintFile& file, bool keep) {
  if (file.fd < 0) return;
  if (close(file.fd) != 0) file.failed = true;
  // A failed close counts as incomplete, so that file is removed too.
  if (!keep || file.failed) unlink(file.path.c_str());
  // Resetting fd to -1 makes a second close do nothing.
  file = PrintFile{};
}
