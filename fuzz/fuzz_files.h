// Files that a harness hands to code that reads by name, in one folder per process.
#pragma once
#include <string>

const std::string& FuzzFolder();
// Writes `bytes` to `name` in the folder (replacing it) and returns the path.
std::string FuzzWriteFile(const std::string& name, const std::string& bytes);
