#!/usr/bin/env python3
"""Writes the hand-made seed inputs of every harness into fuzz/corpus/<harness>/.

The layout of each input follows its harness: a few leading bytes that choose lengths, modes
and keys, then the bytes under test. Streams from the shared vectors are taken when the
folder is given and present.
"""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
VECTORS = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "..", "shared", "vectors")
DEMO = os.path.join(HERE, "..", "demo")


def put(harness, name, data):
    folder = os.path.join(HERE, "corpus", harness)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as out:
        out.write(data)


def vector(*parts):
    path = os.path.join(VECTORS, *parts)
    if not os.path.exists(path):
        return None
    with open(path, "rb") as f:
        return f.read()


def u32(v):
    return struct.pack("<I", v)


def u16(v):
    return struct.pack("<H", v)


def cmp1(kind, uncompressed, compressed, data):
    return b"CMP1" + u16(kind) + u32(uncompressed) + u32(compressed) + data


def vlib(entries, version=2):
    """entries: (name, compression, data, size); chunks laid out in order."""
    directory = b""
    chunks = b""
    for name, compression, data, size in entries:
        chunk = b"CUNK" + b"\0" * 4 + u16(compression) + data
        directory += name.encode().ljust(16, b"\0")[:16] + u32(len(chunks)) + u32(len(chunk)) + u32(size) + b"\0\0"
        chunks += chunk
    return b"VLIB" + u16(version) + u16(len(entries)) + directory + chunks


# ---- LZH: shape, UncompressedLength, CompressedLength, stream (shape bit 0: round trip) ----
HONEST = 2
LONG = 0x10  # lengths up to past a segment, not only short ones
put("lzh", "zero-bits", bytes([0]) + u32(1) + u32(0))
put("lzh", "ff-ff", bytes([HONEST]) + u32(1) + u32(2) + b"\xff\xff")
put("lzh", "one-byte-09", bytes([HONEST]) + u32(1) + u32(1) + b"\x09")
put("lzh", "thirty-spaces", bytes([HONEST]) + u32(30) + u32(1) + b"\xe3")
put("lzh", "lying-length", bytes([LONG]) + u32(70000) + u32(0xFFFFFFFF) + b"\x12\x34\x56")
put("lzh", "handle-source", bytes([HONEST | 12]) + u32(10) + u32(4) + b"abcd")
put("lzh", "round-trip-text", bytes([1]) + b"the quick brown fox jumps over the lazy dog " * 8)
put("lzh", "round-trip-empty", bytes([1]))
for name in ("one-byte", "short-text", "ramp", "spaces", "random", "rebuild"):
    stream = vector("lzh", name + ".cmp")
    if stream:
        uncompressed, compressed = struct.unpack("<II", stream[6:14])
        put("lzh", "vector-" + name, bytes([HONEST | LONG]) + u32(uncompressed) + u32(compressed) + stream[14:])

# ---- LZSS: shape, block bytes, count, stream (bit 0: round trip; bit 2: output bounded) ----
put("lzss", "count-one", bytes([HONEST]) + u32(16) + u32(1) + b"\xff")
put("lzss", "run-of-a", bytes([HONEST | 4]) + u32(19) + u32(4) + b"\x01\x41\xee\xff")
put("lzss", "wrap", bytes([HONEST]) + u32(4) + u32(3) + b"\x00\xfe\xf1")
put("lzss", "bounded-short", bytes([HONEST | 4]) + u32(5) + u32(4) + b"\x01\x41\xee\xff")
put("lzss", "cut-reference", bytes([HONEST]) + u32(8) + u32(3) + b"\x02\x00\x41")
put("lzss", "lying-count", bytes([LONG]) + u32(100) + u32(0xFFFFFFFF) + b"\x00\x00\x0f")
put("lzss", "round-trip-text", bytes([1]) + b"a line of text, and a line of text again\r\n" * 6)
for name in ("run", "random", "screen", "text"):
    stream = vector("lzss", name + ".lzss")
    raw = vector("lzss", name + ".raw")
    if stream and raw:
        put("lzss", "vector-" + name, bytes([HONEST | 4 | LONG]) + u32(len(raw)) + u32(len(stream)) + stream)

# ---- BLoad: shape, heap bytes, caller's block bytes, file (bit 0: heap size; bit 1: block) ----
def bload(shape, heap, block, data):
    return bytes([shape]) + u32(heap) + u16(block) + data

text = b"^CE^FGEA page\r\n^TB4tabbed^EPsecond page^XX\r\n"
put("bload", "stored", bload(0, 0, 0, text))
put("bload", "stored-into-block", bload(2, 0, len(text), text))
put("bload", "stored-into-short-block", bload(2, 0, 5, text))
put("bload", "short-file", bload(0, 0, 0, b"CM"))
put("bload", "empty", bload(0, 0, 0, b""))
put("bload", "small-letters", bload(0, 0, 0, b"cmp1" + b"\0" * 12))
put("bload", "comp", bload(0, 0, 0, b"COMP" + u32(100) + b"data"))
put("bload", "cmp1-type-0", bload(0, 0, 0, cmp1(0, 10, 4, b"abcd")))
put("bload", "cmp1-zero-length", bload(0, 0, 0, cmp1(2, 0, 0, b"")))
put("bload", "cmp1-header-cut", bload(0, 0, 0, b"CMP1\x02\x00\x10"))
put("bload", "cmp1-lying-compressed", bload(0, 0, 0, cmp1(2, 500, 0xFFFFFFF0, b"\x12\x34")))
put("bload", "cmp1-past-segment", bload(0, 0, 0, cmp1(2, 70000, 1, b"\xe3")))
put("bload", "cmp1-huge", bload(0, 0, 0, cmp1(2, 0xFFFFFFFF, 1, b"\xe3")))
short = vector("lzh", "short-text.cmp")
if short:
    put("bload", "vector-short-text", bload(0, 0, 0, short))
    put("bload", "vector-short-text-handle", bload(1, len(short) + 900, 0, short))
    put("bload", "vector-short-text-no-room", bload(1, 100, 0, short))
ramp = vector("lzh", "ramp.cmp")
if ramp:
    put("bload", "vector-ramp", bload(0, 0, 0, ramp))

# ---- LoadVLIBFile: shape, heap bytes, caller's block bytes, name NUL, library ----
def load(shape, heap, block, name, library):
    return bytes([shape]) + u32(heap) + u16(block) + name + b"\0" + library

small = vlib([("STORED.BIN", 0, b"hello, library", 14), ("PACKED.BIN", 1, b"\x01\x41\xee\xff", 19)])
put("vlib", "stored", load(0, 0, 0, b"stored.bin", small))
put("vlib", "packed", load(0, 0, 0, b"PACKED.BIN", small))
put("vlib", "packed-into-block", load(2, 0, 19, b"PACKED.BIN", small))
put("vlib", "packed-into-short-block", load(2, 0, 4, b"PACKED.BIN", small))
put("vlib", "missing", load(0, 0, 0, b"NONE", small))
put("vlib", "empty-directory", load(0, 0, 0, b"X", vlib([])))
put("vlib", "version-3", load(0, 0, 0, b"STORED.BIN", vlib([("STORED.BIN", 0, b"x", 1)], version=3)))
put("vlib", "bad-magic", load(0, 0, 0, b"A", b"VLIX" + small[4:]))
put("vlib", "truncated-header", load(0, 0, 0, b"A", b"VLIB\x02"))
put("vlib", "huge-count", load(0, 0, 0, b"A", b"VLIB\x02\x00\xff\xff" + small[8:]))
put("vlib", "compression-2", load(0, 0, 0, b"Z", vlib([("Z", 2, b"zz", 2)])))
put("vlib", "stored-longer-than-size", load(0, 0, 0, b"Z", vlib([("Z", 0, b"0123456789", 3)])))
put("vlib", "length-below-10", load(0, 0, 0, b"Z", small[:8] + b"Z".ljust(16, b"\0") + u32(0) + u32(4) + u32(8) + b"\0\0" + b"CUNK\0\0\0\0\0\0"))
put("vlib", "size-0", load(0, 0, 0, b"Z", vlib([("Z", 1, b"\xff12345678", 0)])))
put("vlib", "small-heap", load(1, 10, 0, b"Z", vlib([("Z", 0, b"0123456789ab", 12)])))
last = vector("vlib", "LAST.SHL")
if last:
    for name in (b"ENDSCN.SCN", b"NOTES.TXT", b"ramp.bin"):
        put("vlib", "vector-" + name.decode().lower(), load(0, 0, 0, name, last))


# ---- TextPresenter: mode, key count, keys, window and colours, text ----
def window(left=5, top=3, right=75, bottom=22, bg=7, fg=0):
    return bytes([left - 1, top - 1, right - left, bottom - top, bg, fg])


def present(mode, keys, text, win=None):
    return bytes([mode, len(keys)]) + bytes(keys) + (win or window()) + text


docs = {}
for name in ("MENU", "QUICK", "INSTRUCT", "PRODUCTS", "ORDER"):
    path = os.path.join(HERE, "..", "build", "demo", name + ".SHL")
    if os.path.exists(path):
        with open(path, "rb") as f:
            docs[name] = f.read()
menu = docs.get("MENU", b"^CE^FGEMain menu\r\n1. Quick start\r\n2. Instructions\r\n^EP")
paged = b"^CEPage one\r\nline\r\n^EP^CEPage two\r\n^TB8^GX010^GY005placed\r\n^EP^CEPage three^EP"
put("presenter", "menu", present(0, [ord("2")], menu))
put("presenter", "paged", present(1, [0, 81, 0, 81, 0, 73, 0, 72, 27], paged))
put("presenter", "any-key", present(2, [32], b"^CEPress on\r\n^EP"))
put("presenter", "enter-esc", present(3, [ord("x"), 13], b"Sure?^EP"))
put("presenter", "key-esc", present(4, [ord("k")], b"A key^EP"))
put("presenter", "one-two-esc", present(5, [ord("3"), ord("2")], b"1 or 2^EP"))
put("presenter", "cut-caret", present(1, [27], b"text ^G"))
put("presenter", "gx-fff", present(0, [ord("1")], b"^GXFFF^GYFFFfar away^EP"))
put("presenter", "tabs", present(1, [27], b"^TBF" * 40 + b"end of a long line\r\n^EP"))
put("presenter", "narrow-window", present(1, [27], paged, window(78, 24, 80, 25)))
put("presenter", "short-background", bytes([0x80 | 1, 1, 27, 10, 0]) + window() + paged)
put("presenter", "too-many-pages", present(1, [27], b"p^EP" * 45))
for name, text in docs.items():
    put("presenter", "demo-" + name.lower(), present(0 if name == "MENU" else 1, [0, 81, 0, 81, 27, ord("9")], text))

# ---- PrintDocument: key count, keys, key delay, window and colours, text ----
def printed(keys, delay, text):
    return bytes([len(keys)]) + bytes(keys) + bytes([delay]) + window() + text


put("print", "two-pages", printed([], 0, paged))
put("print", "escape-midway", printed([27], 3, paged * 3))
put("print", "other-key", printed([ord("a")], 1, paged))
put("print", "stop-code", printed([], 0, b"before^XXafter"))
put("print", "long-run", printed([], 0, b"x" * 300 + b"\r\n^CE" + b"y" * 200))
put("print", "tabs", printed([], 0, b"^TBF" * 40 + b"end"))
put("print", "cut-caret", printed([], 0, b"text ^E"))
for name, text in docs.items():
    put("print", "demo-" + name.lower(), printed([], 0, text))

# ---- ANSI import: the bytes themselves ----
put("ansi", "colours", b"\x1b[0;1;33;44mYellow on blue\x1b[0m plain\r\n\x1b[5;37;41mblink")
put("ansi", "moves", b"\x1b[10;20HX\x1b[2AUp\x1b[3BDown\x1b[5CRight\x1b[4DLeft\x1b[s\x1b[1;1H\x1b[uback")
put("ansi", "erase", b"fill\x1b[2J\x1b[K\x1b[1K\x1b[0J")
put("ansi", "special-chars", b"\x1b[<10~\x1b[<13~\x1b[<26~\x1b[<27~")
put("ansi", "unterminated", b"text\x1b[12;")
put("ansi", "huge-moves", b"\x1b[99999;99999H\x1b[99999A\x1b[4294967296C*")
put("ansi", "below-the-screen", b"line\r\n" * 30)
put("ansi", "sauce", b"art\x1aSAUCE00" + b"\0" * 120)
for name in ("background.ans", "endscn.ans"):
    path = os.path.join(DEMO, name)
    if os.path.exists(path):
        with open(path, "rb") as f:
            put("ansi", "demo-" + name.split(".")[0], f.read())

# ---- check: role (0 menu, 1 shown, 2 printed), document ----
put("check", "menu", bytes([0]) + menu)
put("check", "paged", bytes([1]) + paged)
put("check", "printed", bytes([2]) + paged)
put("check", "cut-caret", bytes([1]) + b"text ^")
put("check", "no-page-end", bytes([0]) + b"menu with no page end\r\n")
put("check", "bad-hex", bytes([1]) + b"^FGZ^BG^GXFFF^TBq^QQ\r\n^EP")
put("check", "too-many-pages", bytes([1]) + b"p^EP" * 45)
put("check", "end-of-file-mark", bytes([2]) + b"text\x1amore")
for name, text in docs.items():
    put("check", "demo-" + name.lower(), bytes([0 if name == "MENU" else 2 if name == "ORDER" else 1]) + text)
