// Turns the bytes a terminal sends for keys into the PC's key bytes: an extended key is 0
// followed by its scan code. Pure, so the whole table of sequences can be tested.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// Decodes `input` and appends the key bytes to `keys`. Returns how many bytes of `input`
// were used; the rest is the start of an escape sequence waiting for its next bytes (keep
// it and call again with more). `idle`: nothing more came within the short wait, so a lone
// ESC is the Esc key and an unfinished sequence is dropped whole.
size_t DecodeKeyBytes(std::string_view input, bool idle, std::vector<uint8_t>& keys);
