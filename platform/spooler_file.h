// Printing to files, for those without a printer: TEXTSHELL_PRINTER=file:FOLDER makes each
// printed document a file of its own in FOLDER, the same text a print job would get.
#pragma once
#include <string>

// True when TEXTSHELL_PRINTER says "file:FOLDER"; `folder` is then FOLDER (empty: none usable).
bool PrintToFilesChosen(std::string& folder);

// True when `folder` is a folder this user can create files in.
bool PrintFolderReady(const std::string& folder);

// One document's file: FOLDER/NNNN.txt, one past the highest number there, always a new file.
struct PrintFile {
  int fd = -1;  // -1: it could not be made
  std::string path;
  bool failed = false;  // not all of the text could be written
};
PrintFile CreatePrintFile(const std::string& folder);
void WritePrintFile(PrintFile& file, const std::string& bytes);
// Closes the file; removes it unless `keep`, and when it is not whole.
void ClosePrintFile(PrintFile& file, bool keep);
