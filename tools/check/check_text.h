// The text of a markup document as the shell prepares it before it shows or prints it, for
// shlkit check's passes to read.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The loaded bytes with the last one made the terminator and every CR LF folded to blank LF,
// cut at the first NUL and followed by two more, so that a code cut off by the terminator can
// be looked at safely. Offsets are those of the file.
struct ShellText {
  std::vector<uint8_t> bytes;
  size_t end = 0;                    // the first NUL: the text the shell sees is [0, end)
  std::vector<size_t> pageEnds;      // offset of the caret of each ^EP, as the page index counts them
};

// `bytes` must not be empty.
ShellText PrepareLikeTheShell(const std::string& bytes);
