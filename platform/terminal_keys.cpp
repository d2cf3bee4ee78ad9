#include "platform/terminal_keys.h"

#include "platform/scan_codes.h"

namespace {

constexpr uint8_t kEsc = 0x1B;
constexpr uint8_t kEnter = 13;
constexpr uint8_t kBackspace = 8;

// "ESC [ n ~": the number names the key (0 where no key has that number).
constexpr uint8_t kTildeKeys[25] = {
    0,          kScanHome,     kScanInsert, kScanDelete, kScanEnd,   kScanPageUp, kScanPageDown,
    kScanHome,  kScanEnd,      0,           0,           kScanF1,    kScanF1 + 1, kScanF1 + 2,
    kScanF1 + 3, kScanF1 + 4,  0,           kScanF1 + 5, kScanF1 + 6, kScanF1 + 7, kScanF1 + 8,
    kScanF1 + 9, 0,            kScanF11,    kScanF12,
};

// "ESC O x" from a keypad in application mode: the key it stands for as a plain byte.
constexpr std::string_view kKeypadFinals = "pqrstuvwxyjkmnolM";
constexpr std::string_view kKeypadBytes = "0123456789*+-./,\r";

bool IsParameter(uint8_t byte) { return byte >= 0x20 && byte <= 0x3F; }
bool IsFinal(uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }

// Bytes of the escape sequence at the start of `input` (input[0] is ESC), 0 while unfinished.
// A sequence broken by a byte that cannot belong to it ends just before that byte.
size_t SequenceLength(std::string_view input) {
  if (input.size() < 2) return 0;
  const uint8_t second = static_cast<uint8_t>(input[1]);
  if (second == kEsc) return 1;  // a lone ESC, then another sequence starts
  if (second != '[' && second != 'O') return 2;  // ESC and one key: Alt held down
  if (second == '[' && input.size() >= 3 && input[2] == '[') return input.size() >= 4 ? 4 : 0;
  for (size_t at = 2; at < input.size(); ++at) {
    const uint8_t byte = static_cast<uint8_t>(input[at]);
    if (IsFinal(byte)) return at + 1;
    if (!IsParameter(byte)) return at;
  }
  return 0;
}

void Extended(uint8_t scan, std::vector<uint8_t>& keys) {
  keys.push_back(0);
  keys.push_back(scan);
}

// The first number of a parameter list of digits and ';' only; -1 when the list holds
// anything else (private or intermediate bytes: not a key).
int FirstParameter(std::string_view parameters) {
  int value = 0;
  bool inFirst = true;
  for (char c : parameters) {
    if (c == ';') {
      inFirst = false;
    } else if (c >= '0' && c <= '9') {
      if (inFirst && value < 1000) value = value * 10 + (c - '0');
    } else {
      return -1;
    }
  }
  return value;
}

// Keys named by a final letter alike in "ESC [" and "ESC O" forms; 0 for none.
uint8_t LetterKey(char final) {
  switch (final) {
    case 'A': return kScanUp;
    case 'B': return kScanDown;
    case 'C': return kScanRight;
    case 'D': return kScanLeft;
    case 'H': return kScanHome;
    case 'F': return kScanEnd;
    case 'P': return kScanF1;
    case 'Q': return kScanF1 + 1;
    case 'R': return kScanF1 + 2;
    case 'S': return kScanF1 + 3;
    default: return 0;
  }
}

// The key of one whole escape sequence; an unknown sequence gives nothing.
void SequenceKey(std::string_view sequence, std::vector<uint8_t>& keys) {
  if (sequence.size() == 1) {
    keys.push_back(kEsc);
    return;
  }
  if (sequence.size() == 2) return;
  const char final = sequence.back();
  if (sequence[1] == '[' && sequence[2] == '[') {  // the Linux console's F1..F5
    if (final >= 'A' && final <= 'E') Extended(static_cast<uint8_t>(kScanF1 + (final - 'A')), keys);
    return;
  }
  const int number = FirstParameter(sequence.substr(2, sequence.size() - 3));
  if (number < 0) return;
  if (sequence[1] == 'O' && sequence.size() == 3) {
    const size_t keypad = kKeypadFinals.find(final);
    if (keypad != std::string_view::npos) {
      keys.push_back(static_cast<uint8_t>(kKeypadBytes[keypad]));
      return;
    }
  }
  if (const uint8_t scan = LetterKey(final); scan != 0) {
    Extended(scan, keys);
    return;
  }
  if (sequence[1] != '[') return;
  if (final == 'Z') {
    Extended(kScanShiftTab, keys);
    return;
  }
  // '~' plain or with modifiers; '^' and '$' are the same keys with Ctrl or Shift on rxvt.
  if ((final == '~' || final == '^' || final == '$') && number < static_cast<int>(sizeof kTildeKeys) &&
      kTildeKeys[number] != 0)
    Extended(kTildeKeys[number], keys);
}

void PlainKey(uint8_t byte, std::vector<uint8_t>& keys) {
  if (byte == '\r' || byte == '\n') {
    keys.push_back(kEnter);
  } else if (byte == 0x7F) {
    keys.push_back(kBackspace);
  } else if (byte == 0) {
    Extended(kScanNul, keys);
  } else {
    keys.push_back(byte);
  }
}

}  // namespace

size_t DecodeKeyBytes(std::string_view input, bool idle, std::vector<uint8_t>& keys) {
  size_t at = 0;
  while (at < input.size()) {
    const uint8_t byte = static_cast<uint8_t>(input[at]);
    if (byte != kEsc) {
      PlainKey(byte, keys);
      ++at;
      continue;
    }
    const size_t length = SequenceLength(input.substr(at));
    if (length == 0) {
      if (!idle) return at;  // wait for the rest of the sequence
      if (input.size() - at == 1) keys.push_back(kEsc);
      return input.size();
    }
    SequenceKey(input.substr(at, length), keys);
    at += length;
  }
  return at;
}
