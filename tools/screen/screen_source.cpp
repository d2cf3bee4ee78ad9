/*
 * Finds and builds SAUCE records and turns a source's bytes into symbols, either raw bytes or PC
 * characters decoded from UTF-8. ReadsAsUtf8 chooses the reading for ReadScreenSource, and a file
 * with a SAUCE record always counts as CP437. Decoded characters carry kDecodedGlyph so that a
 * reader tells them from control bytes. Only the first unmapped character is kept, for
 * DescribeUnmapped.
 */
#include "tools/screen/screen_source.h"

#include <cstdio>

#include "tools/encode/convert_utf8.h"

namespace {

constexpr size_t kSauceBytes = 128;
constexpr size_t kSauceCommentCountAt = 104;
constexpr size_t kCommentLineBytes = 64;
constexpr size_t kCommentIdBytes = 5;  // "COMNT"
constexpr uint32_t kByteOrderMark = 0xFEFF;
constexpr uint8_t kStandIn = '?';

}  // namespace

size_t SauceRecordStart(const std::string& bytes) {
  size_t length = bytes.size();
  // Only the 5-byte "SAUCE" mark at the start of the last 128 bytes is checked; the comment count
  // is the byte 104 into that record.
  if (length < kSauceBytes || bytes.compare(length - kSauceBytes, 5, "SAUCE") != 0) return length;
  const size_t comments = static_cast<uint8_t>(bytes[length - kSauceBytes + kSauceCommentCountAt]);
  length -= kSauceBytes;
  // Two comment lines make a block of 5 + 2 * 64 = 133 bytes; without "COMNT" right there, only
  // the record is cut.
  const size_t block = kCommentIdBytes + comments * kCommentLineBytes;
  if (comments > 0 && length >= block && bytes.compare(length - block, kCommentIdBytes, "COMNT") == 0)
    length -= block;
  return length;
}

std::string SauceRecordForAnsi(size_t artBytes) {
  std::string record = "\x1a" "SAUCE00";
  record.resize(1 + 7 + 35 + 20 + 20, ' ');  // title, author and group left blank
  record += "        ";                        // no date
  // The art length, low byte first: 4000 gives A0 0F 00 00.
  for (int i = 0; i < 4; ++i) record += static_cast<char>((artBytes >> (8 * i)) & 0xFF);
  record += '\x01';                            // character art
  record += '\x01';                            // ANSI
  record += std::string("\x50\x00\x19\x00", 4);  // 80 columns, 25 rows
  // The fields so far fill 1 + 100 bytes; zeros pad the 128-byte record that follows the 1Ah.
  record.resize(1 + kSauceBytes, '\0');        // no comments, no flags, no font name
  return record;
}

bool IsMultiByteUtf8(const std::string& bytes) {
  bool multiByte = false;
  for (size_t at = 0; at < bytes.size();) {
    uint32_t codePoint = 0;
    const size_t length = DecodeUtf8(bytes, at, codePoint);
    // One sequence that does not decode makes the whole answer false, whatever came before it.
    if (length == 0) return false;
    multiByte = multiByte || length > 1;
    at += length;
  }
  return multiByte;
}

bool ReadsAsUtf8(const std::string& wholeFile, SourceCharset charset) {
  if (charset != SourceCharset::Detect) return charset == SourceCharset::Utf8;
  return SauceRecordStart(wholeFile) == wholeFile.size() && IsMultiByteUtf8(wholeFile);
}

ScreenSource ReadScreenSource(const std::string& bytes, bool utf8) {
  ScreenSource source;
  source.utf8 = utf8;
  source.symbols.reserve(bytes.size());
  if (!utf8) {
    for (const char byte : bytes) source.symbols.push_back(static_cast<uint8_t>(byte));
    return source;
  }
  size_t at = 0;
  uint32_t first = 0;
  // A byte-order mark is dropped only at offset 0.
  if (DecodeUtf8(bytes, 0, first) == 3 && first == kByteOrderMark) at = 3;
  while (at < bytes.size()) {
    uint32_t codePoint = 0;
    const size_t length = DecodeUtf8(bytes, at, codePoint);
    if (length == 1) {
      source.symbols.push_back(static_cast<SourceSymbol>(codePoint));
      ++at;
      continue;
    }
    // Length 0 is a byte that does not decode; it, like a character whose PC character comes back
    // as 0, counts as unmapped.
    uint8_t pc = length == 0 ? 0 : PcCharacterOf(codePoint);
    if (pc == 0) {
      if (source.unmapped++ == 0) {
        source.firstUnmappedAt = at;
        source.firstUnmapped = length == 0 ? 0 : codePoint;
      }
      pc = kStandIn;
    }
    source.symbols.push_back(kDecodedGlyph | pc);
    // A byte that does not decode is skipped alone, so decoding picks up again at the very next
    // byte.
    at += length == 0 ? 1 : length;
  }
  return source;
}

std::string DescribeUnmapped(const ScreenSource& source) {
  if (source.unmapped == 0) return std::string();
  char first[48];
  if (source.firstUnmapped == 0) std::snprintf(first, sizeof first, "a byte that is not UTF-8");
  else std::snprintf(first, sizeof first, "U+%04X", source.firstUnmapped);
  return std::to_string(source.unmapped) + (source.unmapped == 1 ? " character" : " characters") +
         " with no PC character drawn as '?' (the first at offset " + std::to_string(source.firstUnmappedAt) + ": " +
         first + ")";
}
