/*
 * Renders arbitrary bytes as one readable line for messages. Printable ASCII passes through,
 * carriage returns and line ends become "\r" and "\n", and well-formed printable UTF-8 characters
 * are kept whole. Every other byte, including tab and DEL, becomes "\xHH".
 */
#include "platform/escaped.h"

#include <cstdint>
#include <cstdio>

namespace {

void AppendHex(std::string& out, uint8_t byte) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "\\x%02X", byte);
  out += hex;
}

// The length of the well-formed UTF-8 character at `at` that is no C1 control, else 0.
size_t PrintableUtf8Length(const std::string& bytes, size_t at) {
  const auto lead = static_cast<uint8_t>(bytes[at]);
  size_t length = 0;
  uint32_t code = 0;
  // Leads C0 and C1 are never accepted, since they could only start an overlong two-byte form, so
  // two-byte characters need no overlong check below.
  if (lead >= 0xC2 && lead <= 0xDF) length = 2, code = lead & 0x1F;
  else if (lead >= 0xE0 && lead <= 0xEF) length = 3, code = lead & 0x0F;
  else if (lead >= 0xF0 && lead <= 0xF4) length = 4, code = lead & 0x07;
  else return 0;
  if (at + length > bytes.size()) return 0;
  for (size_t i = 1; i < length; ++i) {
    const auto next = static_cast<uint8_t>(bytes[at + i]);
    if ((next & 0xC0) != 0x80) return 0;
    code = (code << 6) | (next & 0x3F);
  }
  const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
  // F4 90 80 80 decodes to 110000h and is rejected, as are the UTF-16 surrogates D800h to DFFFh.
  const bool invalid = code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF);
  // Below A0h falls the C1 controls: C2 85 decodes to 85h, is refused, and comes out as
  // "\xC2\x85".
  if (overlong || invalid || code < 0xA0) return 0;
  return length;
}

}  // namespace

std::string Escaped(const std::string& bytes) {
  std::string out;
  for (size_t at = 0; at < bytes.size();) {
    const auto byte = static_cast<uint8_t>(bytes[at]);
    if (byte >= 0x20 && byte < 0x7F) {
      out += static_cast<char>(byte);
      ++at;
    } else if (byte == '\r') {
      out += "\\r";
      ++at;
    } else if (byte == '\n') {
      out += "\\n";
      ++at;
    } else if (const size_t length = byte >= 0x80 ? PrintableUtf8Length(bytes, at) : 0; length != 0) {
      out.append(bytes, at, length);
      at += length;
    } else {
      AppendHex(out, byte);
      ++at;
    }
  }
  return out;
}
