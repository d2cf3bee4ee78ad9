#include "tests/support/dos_programs.h"

#include <cstdint>

namespace {

void PutWord(std::string& bytes, size_t at, uint16_t word) {
  bytes[at] = static_cast<char>(word & 0xFF);
  bytes[at + 1] = static_cast<char>(word >> 8);
}

// The code, for a load offset of `origin` (100h for a COM image, 0 for an EXE whose entry is
// CS:0). DS is the PSP at entry; the file name lies in the code segment.
std::string TailWritingCode(uint16_t origin) {
  constexpr uint16_t kNameAt = 0x2C;
  std::string code = {
      '\x0E', '\x1F',                  // push cs; pop ds
      '\xBA', 0, 0,                    // mov dx, offset name
      '\x31', '\xC9',                  // xor cx, cx
      '\xB4', '\x3C', '\xCD', '\x21',  // create the file
      '\x72', '\x1A',                  // jc failed
      '\x89', '\xC3',                  // mov bx, ax
      '\x06', '\x1F',                  // push es; pop ds: the PSP
      '\x31', '\xC9',                  // xor cx, cx
      '\x8A', '\x0E', '\x80', 0,       // mov cl, [80h]: the tail's length
      '\xBA', '\x81', 0,               // mov dx, 81h: the tail
      '\xB4', '\x40', '\xCD', '\x21',  // write
      '\xB4', '\x3E', '\xCD', '\x21',  // close
      '\xB8', 0, '\x4C', '\xCD', '\x21',       // exit 0
      '\xB8', '\x01', '\x4C', '\xCD', '\x21',  // failed: exit 1
  };
  PutWord(code, 3, static_cast<uint16_t>(origin + kNameAt));
  return code + std::string("TAIL.TXT", 9);
}

}  // namespace

std::string TailWritingMzProgram() {
  const std::string code = TailWritingCode(0);
  constexpr size_t kHeaderBytes = 32;
  const size_t total = kHeaderBytes + code.size();
  std::string header(kHeaderBytes, '\0');
  header[0] = 'M';
  header[1] = 'Z';
  PutWord(header, 2, static_cast<uint16_t>(total % 512));        // bytes in the last page
  PutWord(header, 4, static_cast<uint16_t>((total + 511) / 512));  // pages
  PutWord(header, 8, kHeaderBytes / 16);                         // header paragraphs
  PutWord(header, 10, 0x20);                                     // room for the stack
  PutWord(header, 12, 0xFFFF);
  PutWord(header, 16, 0x200);  // SS:SP 0:200h, CS:IP 0:0
  PutWord(header, 24, 0x1C);   // no relocations
  return header + code;
}

std::string TailWritingComImage() { return TailWritingCode(0x100); }
