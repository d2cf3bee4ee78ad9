#!/usr/bin/env python3
"""start in xterm under a private Xvfb: the colours and characters that reach a real terminal.

Each row of the table runs `start` in a fresh xterm (a fixed 9x15 bitmap font, no border, no
scroll bar, 80x25) on a copy of the demo's data folder, takes a screenshot once the menu stands
still, and reads every cell of it against the 4000 bytes that `shlkit render` gives for the
same menu:

  - every blank cell must be one colour, the colour the terminal shows for the cell's
    background at the row's colour depth (24-bit: the VGA colour; 256: the xterm palette
    entry nearest the VGA colour; 16: xterm's own colour for the ANSI colour of the cell);
  - under LANG=C the whole picture must equal the one that the renderer's ASCII character set
    gives for the same cells (tests/xterm/screen_in_codeset), shown in the same kind of xterm;
  - under LANG=C the closing screen that the viewer leaves keeps its big letters: every full
    block cell is filled with its foreground colour, every shade shows both of its colours.

The colour rows replace the demo's background with bands of all eight background colours,
half of them with the blink bit set, so that every colour of every depth is seen.

Usage: xterm_screens.py --start START --shlkit SHLKIT --demo DEMO_FOLDER --screen-helper HELPER
                        [--pictures FOLDER]
Exit codes: 0 all rows passed, 1 a row failed, 77 skipped (no xterm, Xvfb or ImageMagick).
"""
import argparse
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIPPED = 77
COLUMNS, ROWS = 80, 25
# The same 9x15 cells in both encodings; the ISO 8859-1 font also holds the VT100 line-drawing
# glyphs at 01h-1Fh, where xterm looks for them outside UTF-8.
FONTS = {True: "-misc-fixed-medium-r-normal--15-140-75-75-c-90-iso10646-1",
         False: "-misc-fixed-medium-r-normal--15-140-75-75-c-90-iso8859-1"}
CELL_WIDTH, CELL_HEIGHT = 9, 15
SCREEN_WIDTH, SCREEN_HEIGHT = COLUMNS * CELL_WIDTH, ROWS * CELL_HEIGHT
X_SCREEN_WIDTH, X_SCREEN_HEIGHT = 800, 480  # room round the terminal
TERM = "xterm-256color"
# A busy machine (two cores shared by every build) gets this long for each awaited picture.
PATIENCE_SECONDS = 30.0
POLL_SECONDS = 0.1
STILL_POLLS = 3  # a picture counts as drawn when this many screenshots in a row agree

VGA = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
       0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF]
BLANKS = (0x00, 0x20, 0xFF)


class RowFailed(Exception):
    pass


def rgb(value):
    return ((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF)


# ---------------------------------------------------------------------------------------------
# What each depth shows for a PC background colour (0-7)


def xterm_palette_entry(entry):
    """Entries 16-255 of xterm's 256-colour palette: a 6x6x6 cube, then 24 greys."""
    if entry >= 232:
        grey = 8 + 10 * (entry - 232)
        return (grey, grey, grey)
    levels = (0, 95, 135, 175, 215, 255)
    cube = entry - 16
    return (levels[cube // 36], levels[cube // 6 % 6], levels[cube % 6])


def nearest_palette_entry(colour):
    def distance(entry):
        return sum((a - b) ** 2 for a, b in zip(xterm_palette_entry(entry), colour))
    return min(range(16, 256), key=lambda entry: (distance(entry), entry))


def ansi_for_pc(colour):
    """The PC numbers blue 1, green 2, red 4; ANSI numbers red 1, green 2, blue 4."""
    return ((colour & 1) << 2) | (colour & 2) | ((colour & 4) >> 2)


def x_colour_names():
    names = {}
    for path in ("/usr/share/X11/rgb.txt", "/etc/X11/rgb.txt"):
        if os.path.exists(path):
            with open(path) as table:
                for line in table:
                    found = re.match(r"\s*(\d+)\s+(\d+)\s+(\d+)\s+(.+?)\s*$", line)
                    if found:
                        key = found.group(4).replace(" ", "").lower()
                        names[key] = tuple(int(found.group(n)) for n in (1, 2, 3))
            break
    return names


def parse_x_colour(value, names):
    value = value.strip()
    found = re.fullmatch(r"rgb:([0-9a-fA-F]+)/([0-9a-fA-F]+)/([0-9a-fA-F]+)", value)
    if found:  # each part scaled from its own number of hex digits
        return tuple(int(part, 16) * 255 // (16 ** len(part) - 1) for part in found.groups())
    if re.fullmatch(r"#[0-9a-fA-F]{6}", value):
        return rgb(int(value[1:], 16))
    key = value.replace(" ", "").lower()
    if key not in names:
        raise RowFailed("unknown X colour %r in xterm's app-defaults" % value)
    return names[key]


def xterm_ansi_colours(app_defaults):
    """xterm's colours 0-7 as its colour app-defaults file sets them."""
    names = x_colour_names()
    colours = {}
    with open(app_defaults) as resources:
        for line in resources:
            found = re.match(r"\*VT100\*color([0-7])\s*:\s*(.+)$", line)
            if found:
                colours[int(found.group(1))] = parse_x_colour(found.group(2), names)
    if sorted(colours) != list(range(8)):
        raise RowFailed("%s does not set xterm's colours 0-7" % app_defaults)
    return colours


def background_colours(depth, ansi_colours):
    """Depth "24bit", "256" or "16": the RGB a terminal shows for each PC background 0-7."""
    if depth == "24bit":
        return [rgb(VGA[colour]) for colour in range(8)]
    if depth == "256":
        return [xterm_palette_entry(nearest_palette_entry(rgb(VGA[colour]))) for colour in range(8)]
    return [ansi_colours[ansi_for_pc(colour)] for colour in range(8)]


# ---------------------------------------------------------------------------------------------
# The X server, the terminals, the screenshots


class Xvfb:
    def __init__(self):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % (X_SCREEN_WIDTH, X_SCREEN_HEIGHT),
             "-nolisten", "tcp"],
            pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + PATIENCE_SECONDS
        while not number.endswith(b"\n") and time.monotonic() < deadline:
            if not select.select([read_end], [], [], max(0.0, deadline - time.monotonic()))[0]:
                break
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            number += chunk
        os.close(read_end)
        if not number.strip().isdigit():
            self.stop()
            raise RowFailed("Xvfb did not tell its display")
        self.display = ":" + number.strip().decode()

    def stop(self):
        stop_process(self.process)


def stop_process(process):
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def start_xterm(display, home, folder, locale, command):
    """An xterm at the screen's top left running `command` in `folder`, xterm itself in `locale`."""
    environment = {key: value for key, value in os.environ.items()
                   if key not in ("COLORTERM", "TEXTSHELL_COLORS", "LC_ALL", "LC_CTYPE", "TERM")}
    environment.update(DISPLAY=display, HOME=home, LANG=locale, XENVIRONMENT=os.devnull)
    utf8 = locale.upper().endswith("UTF-8")
    return subprocess.Popen(
        ["xterm", "-tn", TERM, "-fn", FONTS[utf8], "-geometry", "%dx%d+0+0" % (COLUMNS, ROWS), "-b", "0", "-bw", "0",
         "+sb", "-u8" if utf8 else "+u8", "-xrm", "*customization: -color", "-xrm", "*cursorBlink: false", "-e", *command],
        cwd=folder, env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def screenshot(display):
    """The terminal's area of the screen: rows of (r, g, b) bytes, SCREEN_WIDTH pixels each."""
    done = subprocess.run(["import", "-display", display, "-window", "root", "-depth", "8", "rgb:-"],
                          capture_output=True)
    if done.returncode != 0:
        return None
    if len(done.stdout) != X_SCREEN_WIDTH * X_SCREEN_HEIGHT * 3:
        return None
    return [done.stdout[y * X_SCREEN_WIDTH * 3:(y * X_SCREEN_WIDTH + SCREEN_WIDTH) * 3] for y in range(SCREEN_HEIGHT)]


def mostly_black(picture):
    black = sum(row.count(b"\0\0\0") for row in picture)
    return black * 2 > SCREEN_WIDTH * SCREEN_HEIGHT


def await_still_picture(display, terminal, what):
    """The screenshot once it has stopped changing and is more than the black splash screen."""
    deadline = time.monotonic() + PATIENCE_SECONDS
    previous, still = None, 0
    while time.monotonic() < deadline:
        if terminal.poll() is not None:
            raise RowFailed("the xterm showing %s ended (exit code %s)" % (what, terminal.returncode))
        picture = screenshot(display)
        if picture is not None and picture == previous and not mostly_black(picture):
            still += 1
            if still >= STILL_POLLS:
                return picture
        else:
            still = 0
        previous = picture
        time.sleep(POLL_SECONDS)
    raise RowFailed("%s did not come to a still picture within %.0f s" % (what, PATIENCE_SECONDS))


def save_picture(picture, folder, name):
    """Keeps a screenshot as PNG for a person to look at (--pictures)."""
    if folder is None:
        return
    os.makedirs(folder, exist_ok=True)
    file_name = re.sub(r"[^A-Za-z0-9]+", "-", name).strip("-") + ".png"
    subprocess.run(["convert", "-size", "%dx%d" % (SCREEN_WIDTH, SCREEN_HEIGHT), "-depth", "8", "rgb:-",
                    os.path.join(folder, file_name)], input=b"".join(picture), check=False)


def cell_pixels(picture, row, column):
    """The pixels of cell (row, column), both 0-based, as a set of (r, g, b)."""
    colours = set()
    for y in range(row * CELL_HEIGHT, (row + 1) * CELL_HEIGHT):
        line = picture[y]
        for x in range(column * CELL_WIDTH, (column + 1) * CELL_WIDTH):
            colours.add(tuple(line[x * 3:x * 3 + 3]))
    return colours


# ---------------------------------------------------------------------------------------------
# The data folder


def stripes_background():
    """A stored screen image in which every background colour 0-7 shows beside the menu's
    window, with and without the blink bit, under several foregrounds."""
    cells = bytearray()
    for row in range(ROWS):
        for column in range(COLUMNS):
            background = (row + column // 2) % 8
            blink = 0x80 if (column // 16) % 2 else 0
            foreground = (row * 3 + column) % 16
            cells += bytes((0x20, blink | background << 4 | foreground))
    # The BSAVE header: FDh, segment B800h, offset 0, length 4000.
    return bytes((0xFD, 0x00, 0xB8, 0x00, 0x00)) + len(cells).to_bytes(2, "little") + bytes(cells)


def menu_cells(shlkit, folder, scratch):
    out = os.path.join(scratch, "menu-%s.bin" % os.path.basename(folder))
    done = subprocess.run([shlkit, "render", "MENU.SHL", "--background", "BKGND.SHL", "--mode", "menu",
                           "--out", out], cwd=folder, capture_output=True, text=True)
    if done.returncode != 0:
        raise RowFailed("shlkit render: %s" % done.stderr.strip())
    with open(out, "rb") as cells:
        data = cells.read()
    if len(data) != 2 * COLUMNS * ROWS:
        raise RowFailed("shlkit render gave %d bytes" % len(data))
    return out, data


# ---------------------------------------------------------------------------------------------
# The checks


def check_blank_cells(picture, cells, expected):
    """Every blank cell one colour, that of its background; returns the backgrounds seen."""
    seen = set()
    wrong = []
    for row in range(ROWS):
        for column in range(COLUMNS):
            at = (row * COLUMNS + column) * 2
            if cells[at] not in BLANKS:
                continue
            background = (cells[at + 1] >> 4) & 7
            colours = cell_pixels(picture, row, column)
            if colours != {expected[background]}:
                wrong.append("row %d column %d: background %d should be %02X%02X%02X, shows %s" % (
                    row + 1, column + 1, background, *expected[background],
                    " ".join("%02X%02X%02X" % colour for colour in sorted(colours)[:4])))
            seen.add(background)
    if wrong:
        raise RowFailed("%d blank cells in the wrong colour, the first: %s" % (len(wrong), "; ".join(wrong[:5])))
    return seen


def foreground_colour(colour):
    """What xterm-256color shows for a PC foreground colour (0-15) at 256 colours."""
    return xterm_palette_entry(nearest_palette_entry(rgb(VGA[colour])))


def check_blocks(picture, cells, cursor):
    """Full blocks (DBh) one colour, their foreground's; shades (B0h-B2h) both of theirs.
    `cursor` (row, column, 1-based) is left out: the terminal's cursor covers it."""
    wrong = []
    counted = 0
    for row in range(ROWS):
        for column in range(COLUMNS):
            at = (row * COLUMNS + column) * 2
            code, attribute = cells[at], cells[at + 1]
            if (row + 1, column + 1) == cursor or code not in (0xB0, 0xB1, 0xB2, 0xDB):
                continue
            counted += 1
            colours = cell_pixels(picture, row, column)
            foreground = foreground_colour(attribute & 0x0F)
            background = foreground_colour((attribute >> 4) & 7)
            if code == 0xDB and colours != {foreground}:
                wrong.append("row %d column %d: a full block in %02X%02X%02X shows %s" % (
                    row + 1, column + 1, *foreground, " ".join("%02X%02X%02X" % c for c in sorted(colours)[:4])))
            if code != 0xDB and foreground != background and colours != {foreground, background}:
                wrong.append("row %d column %d: a shade shows %s" % (
                    row + 1, column + 1, " ".join("%02X%02X%02X" % c for c in sorted(colours)[:4])))
    if counted == 0:
        raise RowFailed("the closing screen holds no block or shade")
    if wrong:
        raise RowFailed("%d of %d block cells wrong, the first: %s" % (len(wrong), counted, "; ".join(wrong[:5])))


def closing_cells(shlkit, folder, scratch):
    """The closing screen's 4000 bytes, as the viewer loads them from the library."""
    out = os.path.join(scratch, "endscn.scn")
    done = subprocess.run([shlkit, "lib", "extract", "LAST.SHL", "ENDSCN.SCN", out], cwd=folder,
                          capture_output=True, text=True)
    if done.returncode != 0:
        raise RowFailed("shlkit lib extract: %s" % done.stderr.strip())
    with open(out, "rb") as image:
        data = image.read()
    return data[len(data) - 2 * COLUMNS * ROWS:]


def differing_cells(picture, reference):
    cells = set()
    for y in range(SCREEN_HEIGHT):
        if picture[y] == reference[y]:
            continue
        for x in range(SCREEN_WIDTH):
            if picture[y][x * 3:x * 3 + 3] != reference[y][x * 3:x * 3 + 3]:
                cells.add((y // CELL_HEIGHT + 1, x // CELL_WIDTH + 1))
    return sorted(cells)


# ---------------------------------------------------------------------------------------------
# The rows

# name, environment of start, xterm's locale, the colour depth that start should choose
COLOUR_ROWS = [
    ("true colour from COLORTERM", {"COLORTERM": "truecolor", "LANG": "C.UTF-8"}, "C.UTF-8", "24bit"),
    ("256 colours from TERM", {"LANG": "C.UTF-8"}, "C.UTF-8", "256"),
    ("16 colours by the override", {"TEXTSHELL_COLORS": "16", "LANG": "C.UTF-8"}, "C.UTF-8", "16"),
]


def env_command(variables, *program):
    command = ["/usr/bin/env", "-u", "LC_ALL", "-u", "LC_CTYPE"]
    return command + ["%s=%s" % item for item in variables.items()] + list(program)


def run_colour_row(context, name, variables, locale, depth):
    terminal = start_xterm(context.display, context.home, context.stripes, locale,
                           env_command(variables, context.start))
    try:
        picture = await_still_picture(context.display, terminal, "start (%s)" % name)
    finally:
        stop_process(terminal)
    save_picture(picture, context.pictures, name)
    expected = background_colours(depth, context.ansi_colours)
    seen = check_blank_cells(picture, context.stripes_cells, expected)
    if seen != set(range(8)):
        raise RowFailed("blank cells of backgrounds %s only: the bands did not show" % sorted(seen))


def run_ascii_row(context):
    variables = {"LANG": "C"}
    terminal = start_xterm(context.display, context.home, context.demo, "C", env_command(variables, context.start))
    try:
        shown = await_still_picture(context.display, terminal, "start under LANG=C")
    finally:
        stop_process(terminal)
    reference_terminal = start_xterm(
        context.display, context.home, context.demo, "C",
        env_command(variables, context.helper, context.demo_bin, "ANSI_X3.4-1968", "256", TERM))
    try:
        reference = await_still_picture(context.display, reference_terminal, "the ASCII picture of the menu")
    finally:
        stop_process(reference_terminal)
    save_picture(shown, context.pictures, "start under LANG=C")
    save_picture(reference, context.pictures, "ASCII picture of the menu")
    # The blank cells also show the 256-colour palette, the depth xterm-256color asks for.
    check_blank_cells(shown, context.demo_cells, background_colours("256", context.ansi_colours))
    differ = differing_cells(shown, reference)
    if differ:
        raise RowFailed("%d cells differ from the ASCII picture of the menu, the first: %s" % (
            len(differ), ", ".join("row %d column %d" % cell for cell in differ[:8])))


def run_closing_row(context):
    """The viewer leaves the closing screen; the terminal keeps it while a shell waits."""
    command = env_command({"LANG": "C"}, "/bin/sh", "-c", "./TXTVIEW.EXE LAST.SHL ENDSCN.SCN; exec sleep 600")
    terminal = start_xterm(context.display, context.home, context.demo, "C", command)
    # Mostly black, so not a picture await_still_picture waits for: the check is tried until
    # the screen passes it, and its last complaint is the row's when it never does.
    deadline = time.monotonic() + PATIENCE_SECONDS
    shown = None
    try:
        while True:
            if terminal.poll() is not None:
                raise RowFailed("the xterm showing the closing screen ended (exit code %s)" % terminal.returncode)
            shown = screenshot(context.display)
            try:
                if shown is None:
                    raise RowFailed("no screenshot")
                check_blocks(shown, context.closing_cells, cursor=(24, 1))
                break
            except RowFailed:
                if time.monotonic() >= deadline:
                    raise
            time.sleep(POLL_SECONDS)
    finally:
        stop_process(terminal)
        if shown is not None:
            save_picture(shown, context.pictures, "closing screen under LANG=C")


class Context:
    pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--start", required=True)
    parser.add_argument("--shlkit", required=True)
    parser.add_argument("--demo", required=True)
    parser.add_argument("--screen-helper", required=True)
    parser.add_argument("--app-defaults", default="/etc/X11/app-defaults/XTerm-color")
    parser.add_argument("--pictures", help="a folder to keep the screenshots in, as PNG")
    arguments = parser.parse_args()

    missing = [tool for tool in ("xterm", "Xvfb", "import") if shutil.which(tool) is None]
    if not os.path.exists(arguments.app_defaults):
        missing.append(arguments.app_defaults)
    if missing:
        print("SKIPPED: not installed: %s (scripts/install-deps.sh test)" % ", ".join(missing))
        return SKIPPED

    if not os.path.exists(os.path.join(arguments.demo, "MENU.SHL")):
        print("FAIL  no demo data in %s (the build's demo_folder target makes it)" % arguments.demo)
        return 1
    with tempfile.TemporaryDirectory(prefix="xterm-screens-") as scratch:
        try:
            return run_rows(arguments, scratch)
        except RowFailed as failure:
            print("FAIL  setting up: %s" % failure)
            return 1


def run_rows(arguments, scratch):
    """Every row, each on its own; a failed row leaves the others to run."""
    failures = 0
    context = Context()
    context.start = os.path.abspath(arguments.start)
    shlkit = os.path.abspath(arguments.shlkit)
    context.helper = os.path.abspath(arguments.screen_helper)
    context.home = scratch
    context.pictures = arguments.pictures and os.path.abspath(arguments.pictures)
    context.demo = os.path.join(scratch, "demo")
    context.stripes = os.path.join(scratch, "stripes")
    shutil.copytree(arguments.demo, context.demo)
    shutil.copytree(context.demo, context.stripes)
    with open(os.path.join(context.stripes, "BKGND.SHL"), "wb") as background:
        background.write(stripes_background())
    context.demo_bin, context.demo_cells = menu_cells(shlkit, context.demo, scratch)
    _, context.stripes_cells = menu_cells(shlkit, context.stripes, scratch)
    context.ansi_colours = xterm_ansi_colours(arguments.app_defaults)
    context.closing_cells = closing_cells(shlkit, context.demo, scratch)

    # The renderer's own choice for brown, which the palette formula must reproduce.
    if nearest_palette_entry(rgb(VGA[6])) != 130:
        print("FAIL: the palette computation puts brown at %d" % nearest_palette_entry(rgb(VGA[6])))
        return 1
    if all(cell < 0x80 and cell >= 0x20 for cell in context.demo_cells[0::2]):
        print("FAIL: the demo's menu holds no PC glyph, so the ASCII row would show nothing")
        return 1

    server = Xvfb()
    try:
        context.display = server.display
        rows = [(row[0], lambda row=row: run_colour_row(context, *row)) for row in COLOUR_ROWS]
        rows.append(("ASCII stand-ins under LANG=C", lambda: run_ascii_row(context)))
        rows.append(("blocks of the closing screen under LANG=C", lambda: run_closing_row(context)))
        for name, run in rows:
            began = time.monotonic()
            try:
                run()
                print("ok    %s (%.1f s)" % (name, time.monotonic() - began))
            except RowFailed as failure:
                failures += 1
                print("FAIL  %s: %s" % (name, failure))
    finally:
        server.stop()
    print("%d passed, %d failed" % (len(rows) - failures, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
