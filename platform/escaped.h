// Names and other outside bytes made safe to show on a terminal.
#pragma once
#include <string>

// `bytes` with every control byte spelled out as C writes it (\r, \n, else \xNN): 00h-1Fh,
// 7Fh, the C1 controls (written in UTF-8 or as lone bytes) and bytes that are not UTF-8.
// Printable ASCII and UTF-8 characters stay as they are.
std::string Escaped(const std::string& bytes);
