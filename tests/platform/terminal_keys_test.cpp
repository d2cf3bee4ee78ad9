/*
 * Checks DecodeKeyBytes, which takes the bytes a terminal has sent so far and an idle flag. It
 * appends PC-style keys, either one plain byte or a 0 followed by a second code, and returns how
 * many input bytes it used up. The caller keeps the unused tail for the next read. The idle flag
 * says a wait brought nothing more, so a lone ESC becomes key 27 and an unfinished sequence is
 * dropped instead of waiting. One table drives two tests: one decodes each input whole, the other
 * feeds it one byte at a time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/terminal_keys.h"

namespace {

#define ESC "\x1b"

// A sentinel for "all of the input"; cases that leave bytes waiting give their count instead, e.g.
// "x" then an unfinished sequence uses 1 byte and keeps the other 4.
constexpr size_t kAll = static_cast<size_t>(-1);

struct KeyCase {
  const char* name;
  std::string input;
  bool idle;
  std::vector<uint8_t> keys;
  size_t used = kAll;  // bytes consumed; the rest waits for more input
};

// Several spellings of the same key, from different terminals, modes and modifiers, must all give
// the same key bytes. Reports, unknown sequences and alt-keys are swallowed whole, so only the
// plain bytes after them come out.
const std::vector<KeyCase> kKeyCases = {
    {"up", ESC "[A", false, {0, 72}},
    {"down", ESC "[B", false, {0, 80}},
    {"right", ESC "[C", false, {0, 77}},
    {"left", ESC "[D", false, {0, 75}},
    {"up in cursor-key application mode", ESC "OA", false, {0, 72}},
    {"left in cursor-key application mode", ESC "OD", false, {0, 75}},
    {"ctrl-up: modifier ignored", ESC "[1;5A", false, {0, 72}},
    {"shift-right: modifier ignored", ESC "[1;2C", false, {0, 77}},
    {"page up", ESC "[5~", false, {0, 73}},
    {"page down", ESC "[6~", false, {0, 81}},
    {"ctrl-page up", ESC "[5;5~", false, {0, 73}},
    {"ctrl-page down, rxvt", ESC "[6^", false, {0, 81}},
    {"home, xterm", ESC "[H", false, {0, 71}},
    {"home, application mode", ESC "OH", false, {0, 71}},
    {"home, vt220", ESC "[1~", false, {0, 71}},
    {"home, rxvt", ESC "[7~", false, {0, 71}},
    {"end, xterm", ESC "[F", false, {0, 79}},
    {"end, application mode", ESC "OF", false, {0, 79}},
    {"end, vt220", ESC "[4~", false, {0, 79}},
    {"end, rxvt", ESC "[8~", false, {0, 79}},
    {"insert", ESC "[2~", false, {0, 82}},
    {"delete", ESC "[3~", false, {0, 83}},
    {"shift-delete", ESC "[3;2~", false, {0, 83}},
    {"F1 ss3", ESC "OP", false, {0, 59}},
    {"F4 ss3", ESC "OS", false, {0, 62}},
    {"F1 vt220", ESC "[11~", false, {0, 59}},
    {"F4 vt220", ESC "[14~", false, {0, 62}},
    {"shift-F1", ESC "[1;2P", false, {0, 59}},
    {"ctrl-F3 ss3 with modifier", ESC "O5R", false, {0, 61}},
    {"F1 linux console", ESC "[[A", false, {0, 59}},
    {"F5 linux console", ESC "[[E", false, {0, 63}},
    {"F5", ESC "[15~", false, {0, 63}},
    {"F6 (16 is skipped)", ESC "[17~", false, {0, 64}},
    {"F10", ESC "[21~", false, {0, 68}},
    {"F11", ESC "[23~", false, {0, 133}},
    {"F12", ESC "[24~", false, {0, 134}},
    {"ctrl-F12", ESC "[24;5~", false, {0, 134}},
    {"shift-tab", ESC "[Z", false, {0, 15}},
    {"keypad digit in application mode", ESC "Op", false, {'0'}},
    {"keypad enter in application mode", ESC "OM", false, {13}},
    {"enter as CR", "\r", false, {13}},
    {"enter as LF", "\n", false, {13}},
    {"backspace as DEL", "\x7f", false, {8}},
    {"backspace as ctrl-H", "\b", false, {8}},
    {"tab", "\t", false, {9}},
    {"NUL is never a bare extended prefix", std::string("\0", 1), false, {0, 3}},
    {"plain bytes pass through", "aZ1 ~", false, {'a', 'Z', '1', ' ', '~'}},
    {"high bytes pass through", "\xe9", false, {0xE9}},
    {"keys in one read", "a" ESC "[Bb\r", false, {'a', 0, 80, 'b', 13}},
    {"lone ESC after the wait", ESC, true, {27}},
    {"lone ESC waits for more", ESC, false, {}, 0},
    {"ESC ESC: the first is a key", ESC ESC, false, {27}, 1},
    {"ESC ESC after the wait", ESC ESC, true, {27, 27}},
    {"ESC then a sequence", ESC ESC "[A", false, {27, 0, 72}},
    {"unfinished sequence waits", "x" ESC "[1;", false, {'x'}, 1},
    {"unfinished sequence dropped after the wait", ESC "[1;", true, {}},
    {"unfinished ss3 dropped after the wait", ESC "O", true, {}},
    {"linux F-key prefix waits", ESC "[[", false, {}, 0},
    {"unknown tilde key swallowed", ESC "[99~x", false, {'x'}},
    {"device report swallowed", ESC "[?1;2cy", false, {'y'}},
    {"mouse report swallowed", ESC "[<0;3;4Mz", false, {'z'}},
    {"alt-x swallowed", ESC "x1", false, {'1'}},
    {"alt-[ swallowed after the wait", ESC "[", true, {}},
    {"sequence cut by ESC is dropped, next decoded", ESC "[1" ESC "[A", false, {0, 72}},
    {"sequence cut by a control byte", ESC "[2\r", false, {13}},
};

// With the sentinel, the whole input must be used; otherwise exactly the count given.
TEST(KeyDecoder, DecodesTheTable) {
  for (const KeyCase& c : kKeyCases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> keys;
    const size_t used = DecodeKeyBytes(c.input, c.idle, keys);
    EXPECT_EQ(keys, c.keys);
    EXPECT_EQ(used, c.used == kAll ? c.input.size() : c.used);
  }
}

// Terminals deliver a sequence in whatever pieces the reads happen to cut: one byte at a time
// must give the same keys, and never a stray 27.
TEST(KeyDecoder, SameKeysWhenBytesArriveOneByOne) {
  // Each byte is decoded as soon as it arrives, never idle, so partial sequences must wait rather
  // than come out as a stray 27. Only cases marked idle get a final idle call on what is left, as
  // their whole-buffer run had.
  for (const KeyCase& c : kKeyCases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> keys;
    std::string pending;
    for (char byte : c.input) {
      pending.push_back(byte);
      // Drops what was used, so the pending partial sequence is completed by the next byte.
      pending.erase(0, DecodeKeyBytes(pending, false, keys));
    }
    if (c.idle) pending.erase(0, DecodeKeyBytes(pending, true, keys));
    EXPECT_EQ(keys, c.keys);
  }
}

}  // namespace
