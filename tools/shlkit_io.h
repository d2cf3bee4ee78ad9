// File helpers shared by shlkit's commands.
#pragma once
#include <string>

constexpr int kExitDone = 0;
constexpr int kExitBadInput = 1;
constexpr int kExitBadUsage = 2;

// Loads a data file through BLoad, so stored and "CMP1" files both work. False (with a message
// on standard error) when it cannot be loaded.
bool LoadDataFile(const std::string& path, std::string& bytes);

struct TextDocument;
// Loads a markup file and prepares it as the shell prepares a loaded text, in the shell's
// window and colours. False (with a message) when it cannot be loaded or prepared.
bool LoadShellDocument(const std::string& path, TextDocument& document);

// Reads a file as it is on disk.
bool ReadRawFile(const std::string& path, std::string& bytes);

// Writes a whole file or nothing: a temporary file beside it is renamed into place.
bool WriteFileWhole(const std::string& path, const std::string& bytes);

// True when `arg` asks for help.
bool IsHelp(const char* arg);

// Prints "shlkit: message" on standard error.
void Complain(const std::string& message);
