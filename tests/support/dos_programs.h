// Tiny DOS programs made from their bytes, for starting on the DOS machine: each writes the
// command tail DOS gave it (from its PSP at 80h) to TAIL.TXT in the current DOS folder and
// ends through INT 21h with code 0.
#pragma once
#include <string>

// With an "MZ" header: loaded as an EXE.
std::string TailWritingMzProgram();
// No header at all: DOS loads it as a COM image, whatever its name says.
std::string TailWritingComImage();
