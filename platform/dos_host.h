// The host's side of starting a DOS program: what a file holds, where a program is installed,
// the programs beside the running one, and the DOS machine on offer.
#pragma once
#include <string>

#include "platform/dos_program.h"

// Whether `path` is a regular file, its size and its first bytes.
ProgramFile ReadProgramFile(const std::string& path);

// The first executable regular file called `name` in the folders of `searchPath` (PATH's
// form; an empty entry is the current directory); empty when there is none.
std::string FindOnPath(const std::string& name, const char* searchPath);

// `name` in the folder of the running program, when it is an executable regular file there;
// otherwise empty.
std::string ProgramBesideThisOne(const std::string& name);

// True for a regular file that this user may execute.
bool IsExecutableFile(const std::string& path);

// The DOS machine this host offers: the emulator found on PATH, and whether the environment
// gives its window somewhere to go.
DosHost DosHostHere();
