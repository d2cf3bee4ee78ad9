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

// Writes OUT. "-", /dev/stdout and /dev/fd/N are written through that descriptor; a FIFO or
// a device is written straight; a regular file (a link followed to its target) is replaced
// whole or not at all, through a temporary file beside it that keeps the old mode and owner.
bool WriteFileWhole(const std::string& path, const std::string& bytes);

// True when `arg` asks for help.
bool IsHelp(const char* arg);

// Prints "shlkit: message" on standard error, its control bytes escaped.
void Complain(const std::string& message);
