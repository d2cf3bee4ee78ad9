#!/usr/bin/env python3
"""The shell and the viewer in a real terminal under tmux, ended every way they can end.

Each row of the table runs a program in a fresh tmux window of a private tmux server, in a
data folder of its own, with the window filled with a marker text first. When the program
has ended, the row checks the screen it left, the cursor, the exit code, and that the
terminal's modes (stty -a) and file flags are as they were before it started.

Usage: terminal_resilience.py --start START --txtview TXTVIEW --shlkit SHLKIT [--row NAME]
Exit codes: 0 all rows passed, 1 a row failed, 2 no such row, 77 skipped (no tmux, no pty).
"""
import argparse
import os
import re
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import termios
import threading
import time

SKIPPED = 77
# A busy machine (two cores shared by every build) gets this long for every awaited state.
PATIENCE_SECONDS = 30.0
POLL_SECONDS = 0.05
# The screen's own size: a larger pane gets it centred (the "centred" row).
PANE_COLUMNS, PANE_ROWS = 80, 25
LARGE_COLUMNS, LARGE_ROWS = 100, 31
SMALL_COLUMNS, SMALL_ROWS = 60, 20
MARKER = "@"  # the fill text is made of this; none of the programs ever draws it
GAME_EXIT_CODE = 7
TYPED_AHEAD = "typed ahead"  # sent together with the key that starts the game

MENU_TITLE = "TABLE OF ENDINGS MENU"
BACKGROUND_TITLE = "RESILIENCE BACKGROUND"
CLOSING_ROWS = ["CLOSING SCREEN row %02d %s" % (row, "=" * (row * 2)) for row in range(1, 26)]


class RowFailed(Exception):
    pass


# ---------------------------------------------------------------------------------------------
# tmux


class Tmux:
    def __init__(self, socket_name):
        self.socket_name = socket_name

    def run(self, *args, check=True):
        done = subprocess.run(["tmux", "-L", self.socket_name, *args], capture_output=True, text=True,
                              encoding="utf-8", errors="replace")
        if check and done.returncode != 0:
            raise RowFailed("tmux %s: %s" % (" ".join(args), done.stderr.strip()))
        return done.stdout

    def kill_server(self):
        """Ends the private server and removes its socket, which tmux leaves behind."""
        found = subprocess.run(["tmux", "-L", self.socket_name, "display", "-p", "#{socket_path}"],
                               capture_output=True, text=True)
        subprocess.run(["tmux", "-L", self.socket_name, "kill-server"], capture_output=True)
        socket_path = found.stdout.strip()
        if found.returncode == 0 and socket_path:
            try:
                os.remove(socket_path)
            except OSError:
                pass


class Screen:
    """What a pane shows: its text rows (trailing blanks dropped), cursor and size."""

    def __init__(self, rows, cursor_column, cursor_row, cursor_visible, columns, height, read_lines=list):
        self.rows = rows
        self._read_lines = read_lines
        self._lines = None
        self.cursor_column = cursor_column  # 1-based, like the console
        self.cursor_row = cursor_row
        self.cursor_visible = cursor_visible
        self.columns = columns
        self.height = height

    @property
    def lines(self):
        """The rows with wrapped ones joined, as they were written: read when first asked for."""
        if self._lines is None:
            self._lines = self._read_lines()
        return self._lines

    def area(self, rows=25, columns=80):
        """The top-left corner that the program draws on."""
        return [row[:columns] for row in self.rows[:rows]]

    def text(self):
        return "\n".join("%2d|%s" % (number, row) for number, row in enumerate(self.rows, 1))


# What a pane's cell background is called after capture-pane -e: the picture's black in each
# form a terminal may be sent it (16 colours, the 256-colour palette, true colour).
BLACK_BACKGROUNDS = {"palette 0", "palette 16", "rgb 0 0 0"}


def backgrounds(tmux, target):
    """Each row of the pane as the background colour of each of its cells."""
    rows = []
    background = "default"  # tmux selects a colour once, for as many rows as it lasts
    # -N: the blanks at the ends of rows too, which hold the margin's colour.
    for line in tmux.run("capture-pane", "-p", "-e", "-N", "-t", target).split("\n"):
        cells, at = [], 0
        while at < len(line):
            if line[at] == "\x1b":
                end = at + 2
                while end < len(line) and not ("@" <= line[end] <= "~"):
                    end += 1
                if line[end:end + 1] == "m":
                    background = sgr_background(line[at + 2:end], background)
                at = end + 1
                continue
            cells.append(background)
            at += 1
        rows.append(cells)
    return rows


def sgr_background(parameters, background):
    numbers = [int(n) if n else 0 for n in parameters.split(";")]
    at = 0
    while at < len(numbers):
        n = numbers[at]
        if n in (0, 49):
            background = "default"
        elif 40 <= n <= 47 or 100 <= n <= 107:
            background = "palette %d" % (n - 40 if n < 100 else n - 92)
        elif n in (38, 48) and at + 1 < len(numbers):
            extended = numbers[at + 2:at + 3] if numbers[at + 1] == 5 else numbers[at + 2:at + 5]
            if n == 48:
                background = ("palette %d" % extended[0]) if numbers[at + 1] == 5 else "rgb %d %d %d" % tuple(extended)
            at += 1 + len(extended)
        at += 1
    return background


def look(tmux, target):
    rows = tmux.run("capture-pane", "-p", "-t", target).split("\n")
    facts = tmux.run("display", "-p", "-t", target,
                     "#{cursor_x} #{cursor_y} #{cursor_flag} #{pane_width} #{pane_height}").split()
    column, row, visible, width, height = (int(fact) for fact in facts)
    rows = [line.rstrip() for line in rows[:height]]
    rows += [""] * (height - len(rows))
    return Screen(rows, column + 1, row + 1, visible == 1, width, height,
                  lambda: tmux.run("capture-pane", "-p", "-J", "-t", target).split("\n"))


# ---------------------------------------------------------------------------------------------
# Screen expectations: (what is expected, test of a Screen)


def shows(text):
    return ("'%s' in the 80x25 area" % text, lambda s: any(text in row for row in s.area()))


def shows_anywhere(text):
    return ("'%s' in the pane" % text, lambda s: any(text in row for row in s.rows))


def written_anywhere(text):
    """Text written after what a program left, which may wrap at the pane's edge."""
    return ("'%s' in the pane" % text, lambda s: any(text in line for line in s.lines))


def lacks_anywhere(text):
    return ("no '%s' in the pane" % text, lambda s: all(text not in row for row in s.rows))


def row_is(number, text):
    return ("row %d is '%s'" % (number, text), lambda s: s.rows[number - 1] == text)


def row_starts(number, text):
    return ("row %d starts with '%s'" % (number, text), lambda s: s.rows[number - 1].startswith(text))


def prompt_on_row(number):
    return ("the prompt on row %d" % number, lambda s: s.rows[number - 1].startswith("$"))


def closing_image_above(row):
    return ("the closing screen in rows 1-%d" % (row - 1),
            lambda s: s.area(row - 1) == [line[:80] for line in CLOSING_ROWS[:row - 1]])


def rows_blank(first, last):
    return ("rows %d-%d blank" % (first, last), lambda s: all(row == "" for row in s.rows[first - 1:last]))


def cursor_visible(visible=True):
    return ("cursor %s" % ("visible" if visible else "hidden"), lambda s: s.cursor_visible == visible)


def cursor_at(column, row):
    return ("cursor at column %d, row %d" % (column, row),
            lambda s: (s.cursor_column, s.cursor_row) == (column, row))


def size_is(columns, rows):
    return ("pane %dx%d" % (columns, rows), lambda s: (s.columns, s.height) == (columns, rows))


def marker_gone():
    return ("nothing of the earlier contents in the whole pane",
            lambda s: all(MARKER not in row for row in s.rows))


def marker_kept():
    return ("the earlier contents still in rows 1-25", lambda s: any(MARKER in row for row in s.area()))


def closing_image():
    return ("the closing screen in rows 1-25",
            lambda s: s.area() == [row[:80] for row in CLOSING_ROWS])


MENU_SHOWN = [shows(BACKGROUND_TITLE), shows(MENU_TITLE)]


# ---------------------------------------------------------------------------------------------
# The data folder


def run_tool(*args):
    done = subprocess.run(list(args), capture_output=True, text=True)
    if done.returncode != 0:
        raise RowFailed("%s failed: %s%s" % (" ".join(args), done.stdout, done.stderr))


def write(path, data, mode=0o644):
    with open(path, "wb") as out:
        out.write(data)
    os.chmod(path, mode)


GAME_SCRIPT = """#!/bin/sh
# Stands in for the game: records what it was given, waits until the table has looked at the
# screen it inherited, and ends without touching the cursor, as many a game does.
printf '%s\\n' "$@" > game.args
stty -a > game.modes
"$RESILIENCE_PYTHON" -c 'import fcntl,os;print(fcntl.fcntl(0,fcntl.F_GETFL)&os.O_NONBLOCK)' > game.nonblock
# Keys typed before the hand-over are this program's: whatever arrives within a second.
"$RESILIENCE_PYTHON" -c '
import os, select, termios, tty
modes = termios.tcgetattr(0)
tty.setcbreak(0, termios.TCSANOW)  # not the default TCSAFLUSH, which drops them
typed = b""
while select.select([0], [], [], 1.0)[0]:
    typed += os.read(0, 100)
termios.tcsetattr(0, termios.TCSANOW, modes)
print(typed.decode(errors="replace"))' > game.typed
: > game.started
i=0
while [ -e game.gate ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done
exit GAME_EXIT_CODE
""".replace("GAME_EXIT_CODE", str(GAME_EXIT_CODE)).encode()


def make_base_folder(folder, programs):
    """A complete data folder: background and menu packed, the rest stored, a library with the
    closing screen, the real viewer as TXTVIEW.EXE and a stand-in game."""
    os.makedirs(folder)
    sources = os.path.join(folder, "sources")
    os.makedirs(sources)
    shlkit = programs.shlkit

    background = [" " + BACKGROUND_TITLE] + ["." * 80] * 23 + [""]
    write(os.path.join(sources, "bkgnd.txt"), "\n".join(background).encode() + b"\n")
    run_tool(shlkit, "screen", "from-text", os.path.join(sources, "bkgnd.txt"), os.path.join(sources, "bkgnd.scn"),
             "--attr", "1F")
    run_tool(shlkit, "pack", os.path.join(sources, "bkgnd.scn"), os.path.join(folder, "BKGND.SHL"))

    menu = ("^CE" + MENU_TITLE + "\n\n1 quick\n2 instructions\n3 products\n4 print\n5 play\nESC leave^EP\n")
    write(os.path.join(sources, "menu.txt"), menu.encode())
    run_tool(shlkit, "pack", os.path.join(sources, "menu.txt"), os.path.join(folder, "MENU.SHL"))
    for name in ("QUICK", "INSTRUCT", "PRODUCTS", "ORDER"):
        write(os.path.join(folder, name + ".SHL"), ("^CE%s DOCUMENT^EP\n" % name).encode())
    write(os.path.join(folder, "NAME.SHL"), b"GAME")
    write(os.path.join(folder, "GAME.EXE"), GAME_SCRIPT, 0o755)

    write(os.path.join(sources, "endscn.txt"), "\n".join(CLOSING_ROWS).encode() + b"\n")
    run_tool(shlkit, "screen", "from-text", os.path.join(sources, "endscn.txt"),
             os.path.join(sources, "endscn.scn"), "--attr", "4E")
    run_tool(shlkit, "lib", "create", os.path.join(folder, "LAST.SHL"),
             "ENDSCN.SCN=" + os.path.join(sources, "endscn.scn") + ":lzss")
    shutil.copy(programs.txtview, os.path.join(folder, "TXTVIEW.EXE"))
    shutil.copy(programs.start, os.path.join(folder, "start"))
    shutil.rmtree(sources)


def without(name):
    def change(folder):
        os.remove(os.path.join(folder, name))
    return change


def fifo_as(name):
    def change(folder):
        os.remove(os.path.join(folder, name))
        os.mkfifo(os.path.join(folder, name))
    return change


# Pseudo-terminals opened by this driver for rows that link a data file to one; closed at the end.
OPENED_TERMINALS = []


def terminal_as(name):
    def change(folder):
        leader, follower = os.openpty()
        OPENED_TERMINALS.extend([leader, follower])
        os.remove(os.path.join(folder, name))
        os.symlink(os.ttyname(follower), os.path.join(folder, name))
    return change


def name_as(name):
    def change(folder):
        write(os.path.join(folder, "NAME.SHL"), name)
    return change


# A DOS program that ends at once (mov ax,4C00h; int 21h): DOS loads a .EXE without a header
# as a COM image.
DOS_PROGRAM = b"\xB8\x00\x4C\xCD\x21"


def dos_viewer(folder):
    """TXTVIEW.EXE a DOS program, and our own txtview beside start, which runs in its place."""
    os.rename(os.path.join(folder, "TXTVIEW.EXE"), os.path.join(folder, "txtview"))
    write(os.path.join(folder, "TXTVIEW.EXE"), DOS_PROGRAM)


# The manual's four documents with the PC's box, letter and shade characters (80h and above).
MANUAL = ("MENU", "QUICK", "INSTRUCT", "PRODUCTS")


def manual_with_pc_glyphs(folder):
    """The documents of the manual hold 8-bit characters; the printer prints into a folder."""
    os.makedirs(os.path.join(folder, "prints"))
    write(os.path.join(folder, "MENU.SHL"),
          ("^CE" + MENU_TITLE + "\n\n1 quick\n4 print\n5 play\nESC leave\n").encode() + b"\xC9\xCD\xBB Gr\x81n^EP\n")
    for name in MANUAL[1:]:
        write(os.path.join(folder, name + ".SHL"),
              name.encode() + b" \xB0\xB1\xB2\xDB \x84\x94\x81 \xC4\xC4\n^EP\nPage two \xAE\xAF\n^EP\n")


def printed_as_spooled(run):
    """Each document of the manual in a file of its own, 0001.txt to 0004.txt in order, holding
    the stream the print spooler makes of it: the shell's printer bytes, the PC's characters as
    UTF-8 (their code page 437 glyphs)."""
    names = ["%04d.txt" % number for number in range(1, len(MANUAL) + 1)]
    run.wait_until("the manual's files", lambda: sorted(os.listdir(run.path("prints"))) == names)
    for name, document in zip(names, MANUAL):
        done = subprocess.run([os.path.abspath(run.programs.shlkit), "print", document + ".SHL", "--out", "-"], cwd=run.folder,
                              capture_output=True)
        if done.returncode != 0:
            run.fail("shlkit print %s.SHL: %s" % (document, done.stderr.decode(errors="replace")))
        expected = done.stdout.decode("cp437").encode("utf-8")
        with open(run.path(os.path.join("prints", name)), "rb") as printed:
            if printed.read() != expected:
                run.fail("prints/%s is not the spooler's stream of %s.SHL" % (name, document))


def dos_game(folder):
    write(os.path.join(folder, "GAME.EXE"), DOS_PROGRAM)


def huge_compressed_background(folder):
    """A "CMP1" BKGND.SHL whose file is too large for a copy of twice its size in the far heap,
    so the decoder must read from the file handle, which the shell's byte streams refuse."""
    size = 400 * 1024
    header = b"CMP1" + struct.pack("<HII", 2, 4007, size - 14)
    write(os.path.join(folder, "BKGND.SHL"), header + bytes(size - len(header)))


# ---------------------------------------------------------------------------------------------
# The row runner


RUN_SCRIPT = r"""#!/bin/bash
# run.sh FOLDER COMMAND...: in the pane, around the program under test.
cd "$1" || exit 1
shift
# Ctrl-C is meant for the program; this wrapper carries on to record what the program left.
# (A trap, unlike an ignored signal, is not inherited by the program.)
trap : INT
ulimit -c 0  # Ctrl-\ ends the program; no core file wanted
stty -a > modes.before
stty -g > modes.saved
# Fill the whole pane with the marker, so that anything left of it afterwards shows.
read -r rows columns < <(stty size)
line=$(printf "%${columns}s" "" | tr ' ' '@')
clear
for ((i = 1; i < rows; i++)); do printf '%s\n' "$line"; done
printf '%s' "$line"
# The wrapper's own notes ("Hangup", ...) go to a file, not over the screen under test.
exec 3>&2 2> wrapper.log
# Each note appears whole (written aside, then renamed): the test reads it as soon as it exists.
bash -c 'echo $$ > program.pid.part && mv program.pid.part program.pid; exec "$@"' program "$@" 2>&3
rc=$?
# SIGKILL cannot be caught: for those rows the wrapper gives the terminal back itself.
if [ -n "${RESILIENCE_KILLED:-}" ]; then stty "$(cat modes.saved)"; printf '\033[?25h\033[0m'; fi
echo "$rc" > program.rc.part && mv program.rc.part program.rc
while [ -e gate ]; do sleep 0.05; done
echo "EXIT=$rc"
stty -a > modes.after
"$RESILIENCE_PYTHON" -c 'import fcntl,os;print(fcntl.fcntl(0,fcntl.F_GETFL)&os.O_NONBLOCK)' > nonblock.after
: > finished
"""


class Row:
    """One way of ending: the program and its arguments, the data folder it runs in, what is
    done to it while it runs, and what must hold once it has ended."""

    def __init__(self, name, command, actions, exit_code, ended, folder_change=None, prompt_back=(), settings=()):
        self.name = name
        self.command = command
        self.actions = actions
        self.exit_code = exit_code
        self.ended = ended  # once the program has ended, before anything else writes
        self.folder_change = folder_change
        self.prompt_back = list(prompt_back)  # once the exit code is shown and the prompt is back
        self.settings = list(settings)  # NAME=VALUE added to the pane's environment


class Run:
    def __init__(self, tmux, row, folder, window, programs):
        self.tmux = tmux
        self.row = row
        self.folder = folder
        self.window = window
        self.programs = programs

    def path(self, name):
        return os.path.join(self.folder, name)

    def fail(self, message, screen=None):
        if screen is None:
            try:
                screen = look(self.tmux, self.window)
            except RowFailed:
                screen = None
        detail = ("\n---- pane ----\n" + screen.text()) if screen is not None else ""
        raise RowFailed(message + self.program_state() + detail)

    def program_state(self):
        """Whether the program still runs, is stopped or waits, for the failure report."""
        try:
            pid = self.read("program.pid").strip()
            with open("/proc/%s/stat" % pid) as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
            with open("/proc/%s/wchan" % pid) as wchan:
                return "\n(program %s: state %s, waiting in %s)" % (pid, fields[0], wchan.read())
        except (OSError, IndexError, ValueError):
            return ""

    def wait_until(self, what, test):
        deadline = time.monotonic() + PATIENCE_SECONDS
        while time.monotonic() < deadline:
            if test():
                return
            time.sleep(POLL_SECONDS)
        self.fail("gave up waiting for %s" % what)

    def wait_for_file(self, name):
        self.wait_until("the file %s" % name, lambda: os.path.exists(self.path(name)))

    def wait_for_screen(self, expectations, when):
        """Polls the pane until every expectation holds; names the ones that do not."""
        deadline = time.monotonic() + PATIENCE_SECONDS
        while True:
            screen = look(self.tmux, self.window)
            failing = [what for what, test in expectations if not test(screen)]
            if not failing:
                return screen
            if time.monotonic() >= deadline:
                self.fail("%s: expected %s" % (when, "; ".join(failing)), screen)
            time.sleep(POLL_SECONDS)

    def read(self, name):
        with open(self.path(name), encoding="utf-8", errors="replace") as text:
            return text.read()


# Actions: each takes a Run.


def wait(*expectations):
    def action(run):
        run.wait_for_screen(list(expectations), "while running")
    return action


def keys(*names):
    def action(run):
        run.tmux.run("send-keys", "-t", run.window, *names)
    return action


def type_line(text):
    def action(run):
        run.tmux.run("send-keys", "-t", run.window, "-l", text)
        run.tmux.run("send-keys", "-t", run.window, "Enter")
    return action


def send_signal(number):
    def action(run):
        run.wait_for_file("program.pid")
        os.kill(int(run.read("program.pid")), number)
    return action


def viewer_holds_terminal(run):
    """The shell has handed over to the viewer, and the viewer has the terminal in raw mode
    (its signal handlers are in place by then) while it loads the closing screen."""
    pid = run.read("program.pid").strip()
    tty_path = run.tmux.run("display", "-p", "-t", run.window, "#{pane_tty}").strip()

    def holding():
        try:
            with open("/proc/%s/comm" % pid) as comm:
                if comm.read().strip() != "TXTVIEW.EXE":
                    return False
            tty_fd = os.open(tty_path, os.O_RDONLY | os.O_NOCTTY)
            try:
                return not termios.tcgetattr(tty_fd)[3] & termios.ICANON
            finally:
                os.close(tty_fd)
        except OSError:
            return False
    run.wait_until("the viewer in raw mode", holding)


def key_answered_within(seconds, key, *expectations):
    """Sends a key; the screen it leads to must come within `seconds` (a bound the program
    promises, well inside the table's own patience)."""
    def action(run):
        sent = time.monotonic()
        keys(key)(run)
        run.wait_for_screen(list(expectations), "after %s" % key)
        took = time.monotonic() - sent
        if took > seconds:
            run.fail("after %s the screen came in %.1f s, not within %d s" % (key, took, seconds))
    return action


class TricklingServer:
    """A print server on loopback that answers one byte a second and never finishes; it lives
    as long as this driver (a daemon thread), and each connection ends when the client goes."""

    ANSWER = b"HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\n"

    def __init__(self):
        self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(8)
        self.port = self.listener.getsockname()[1]
        threading.Thread(target=self.serve, daemon=True).start()

    def serve(self):
        while True:
            client, _ = self.listener.accept()
            threading.Thread(target=self.trickle, args=(client,), daemon=True).start()

    def trickle(self, client):
        with client:
            at = 0
            while True:
                try:
                    client.sendall(self.ANSWER[at:at + 1])
                except OSError:
                    return
                at = (at + 1) % len(self.ANSWER)
                time.sleep(1)


TRICKLING_SERVER = TricklingServer()


def process_facts(pid):
    """(parent pid, start time, state) of a process, or None when there is none."""
    try:
        with open("/proc/%s/stat" % pid) as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
        return fields[1], fields[19], fields[0]
    except (OSError, IndexError):
        return None


def readiness_child_noted(run):
    """The printer check has forked its readiness child: its pid and start time are noted, so
    that a later process of the same pid is not taken for it."""
    parent = run.read("program.pid").strip()

    def found():
        for entry in os.listdir("/proc"):
            facts = process_facts(entry) if entry.isdigit() else None
            if facts is not None and facts[0] == parent:
                run.readiness_child = (entry, facts[1])
                return True
        return False
    run.wait_until("the readiness child of %s" % parent, found)


def readiness_child_gone(run):
    """One second after its parent was ended, the readiness child has ended too."""
    time.sleep(1)
    pid, started = run.readiness_child
    facts = process_facts(pid)
    if facts is not None and facts[1] == started and facts[2] != "Z":
        os.kill(int(pid), signal.SIGKILL)
        run.fail("the readiness child %s still runs (state %s, parent %s)" % (pid, facts[2], facts[0]))


def resize(columns, rows):
    def action(run):
        run.tmux.run("resize-window", "-t", run.window, "-x", str(columns), "-y", str(rows))
    return action


def game_took_over(run):
    """The game has started in the shell's place: it got the user's arguments and the two
    switches, the terminal's modes as found, blocking input, and the screen as the shell left
    it: the menu, with the cursor shown, which the game may never show itself."""
    run.wait_for_file("game.started")
    arguments = run.read("game.args").split("\n")[:-1]
    if arguments != ["-x", "two words", "/DETOUR", "/NODR"]:
        run.fail("the game was given %r" % arguments)
    if run.read("game.modes") != run.read("modes.before"):
        run.fail("the game found the terminal's modes changed:\n" + diff_modes(run, "game.modes"))
    if run.read("game.nonblock").strip() != "0":
        run.fail("the game found its terminal non-blocking")
    typed = run.read("game.typed").rstrip("\n")
    if typed != TYPED_AHEAD:
        run.fail("keys typed ahead of the game reached it as %r, not %r" % (typed, TYPED_AHEAD))
    run.wait_for_screen(MENU_SHOWN + [cursor_visible()], "at the game's start")
    os.remove(run.path("game.gate"))


def dos_machine_logged(run):
    """The DOS machine's banner and settings lines land in its log under XDG_STATE_HOME."""
    log = os.path.join("state", "textshell", "dosbox.log")
    run.wait_for_file(log)
    run.wait_until("the DOS machine's banner in its log",
                   lambda: all(line in run.read(log) for line in ("DOSBox version", "CONFIG:")))


def centred_after_resize(columns, rows):
    """The screen as drawn in the 80x25 pane, once the pane is larger: the same 80x25 cells in
    its middle, and nothing but black around them."""
    def action(run):
        before = run.wait_for_screen(MENU_SHOWN, "before the resize").area()
        resize(columns, rows)(run)
        top, left = (rows - 25) // 2, (columns - 80) // 2

        def middle_as_before(screen):
            return [row[left:left + 80].rstrip() for row in screen.rows[top:top + 25]] == before

        def margin_black(screen):
            cells = backgrounds(run.tmux, run.window)
            for number in range(rows):
                row = cells[number] if number < len(cells) else []
                for column in range(columns):
                    if top <= number < top + 25 and left <= column < left + 80:
                        continue
                    if column >= len(row) or row[column] not in BLACK_BACKGROUNDS:
                        return False
            return all(not line[:left].strip() and not line[left + 80:].strip()
                       for line in screen.rows[top:top + 25]) and \
                all(not line.strip() for line in screen.rows[:top] + screen.rows[top + 25:])

        run.wait_for_screen([size_is(columns, rows), ("the 80x25 screen in the middle", middle_as_before),
                             ("a black margin", margin_black)], "once the pane was larger")
    return action


def closing_image_centred(columns, rows):
    top, left = (rows - 25) // 2, (columns - 80) // 2
    return ("the closing screen in the middle of the pane",
            lambda s: [row[left:left + 80] for row in s.rows[top:top + 25]] == [r[:80] for r in CLOSING_ROWS])


def modes(run, name):
    """stty -a as recorded, without the terminal's size, which a row may change on purpose."""
    return re.sub(r"rows \d+; columns \d+;", "", run.read(name))


def diff_modes(run, name):
    before = run.read("modes.before").split()
    after = run.read(name).split()
    return "only before: %s\nonly after: %s" % (sorted(set(before) - set(after)), sorted(set(after) - set(before)))


def run_row(tmux, session, row, base, python, programs):
    folder = os.path.join(os.path.dirname(base), row.name)
    shutil.copytree(base, folder, symlinks=True)
    if row.folder_change:
        row.folder_change(folder)
    window = "%s:%s" % (session, row.name)
    write(os.path.join(folder, "gate"), b"")
    write(os.path.join(folder, "game.gate"), b"")
    # A clean environment, but the sanitizers' settings of the test run still apply to the programs.
    passed_on = "".join(" %s=%s" % (name, quote(os.environ[name]))
                        for name in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS") if name in os.environ)
    passed_on += "".join(" " + quote(setting.replace("{folder}", folder)) for setting in row.settings)
    shell = ("env -i PATH=%s HOME=%s TERM=tmux-256color PS1='$ ' RESILIENCE_PYTHON=%s%s bash --norc --noprofile"
             % (quote(os.environ.get("PATH", "/usr/bin:/bin")), folder, python, passed_on))
    tmux.run("new-window", "-d", "-t", session, "-n", row.name, "-c", folder, shell)
    run = Run(tmux, row, folder, window, programs)
    try:
        tmux.run("resize-window", "-t", window, "-x", str(PANE_COLUMNS), "-y", str(PANE_ROWS))
        run.wait_for_screen([("the prompt", lambda s: s.rows[0].startswith("$")),
                             size_is(PANE_COLUMNS, PANE_ROWS)], "before the run")
        runner = os.path.join(os.path.dirname(base), "run.sh")
        type_line(" ".join(["bash", runner, folder] + [quote(word) for word in row.command]))(run)
        run.wait_for_file("program.pid")
        for action in row.actions:
            action(run)
        run.wait_for_file("program.rc")
        code = int(run.read("program.rc"))
        if code != row.exit_code:
            run.fail("exit code %d, expected %d" % (code, row.exit_code))
        screen = run.wait_for_screen(row.ended + [cursor_visible()], "once the program had ended")
        os.remove(run.path("gate"))
        run.wait_for_file("finished")
        run.wait_for_screen([written_anywhere("EXIT=%d" % code)] + row.prompt_back, "with the prompt back")
        if modes(run, "modes.after") != modes(run, "modes.before"):
            run.fail("stty -a differs:\n" + diff_modes(run, "modes.after"))
        if run.read("nonblock.after").strip() != "0":
            run.fail("the terminal was left non-blocking")
        return screen
    finally:
        tmux.run("kill-window", "-t", window, check=False)


def quote(word):
    return "'" + word.replace("'", "'\\''") + "'"


# ---------------------------------------------------------------------------------------------
# The table

TXTVIEW_VERSION = [shows("K.V. Load Text Screen."), shows("Version Number 1.10"),
                   shows("Note : THIS VERSION IS MADE FOR USE IN K.V. TEXT SHELL")]

# Signals whose default action ends a program, beyond those of the rows above.
OTHER_ENDING_SIGNALS = ["USR1", "USR2", "ALRM", "VTALRM", "XCPU", "PROF", "SYS", "TRAP", "PWR", "STKFLT"]

ROWS = [
    # Hand-overs: the shell's process becomes the game's or the viewer's.
    Row("exec-game", ["./start", "-x", "two words"],
        [wait(*MENU_SHOWN), keys("5", TYPED_AHEAD), game_took_over],
        GAME_EXIT_CODE, MENU_SHOWN + [marker_gone()]),
    Row("exec-viewer", ["./start"], [wait(*MENU_SHOWN), keys("Escape")],
        0, [closing_image(), cursor_at(1, 24), marker_gone()],
        # What the prompt writes lands on row 24 over the closing screen, which stays around it.
        prompt_back=[closing_image_above(24), row_starts(24, "EXIT=0G SCREEN row 24"), prompt_on_row(25)]),
    # The shell's own ends: FatalError, a failed exec, the byte streams' refusal of a handle.
    Row("fatal-error", ["./start"], [], 0,
        [row_is(1, "SHELL ERROR : Can't load file BKGND.SHL."), rows_blank(2, PANE_ROWS), cursor_at(1, 2),
         marker_gone()],
        without("BKGND.SHL"), prompt_back=[row_is(2, "EXIT=0"), prompt_on_row(3)]),
    Row("exec-fails", ["./start"], [wait(*MENU_SHOWN), keys("Escape")], 0,
        [row_is(1, "SHELL ERROR : Couldn't find executable TXTVIEW.EXE."), rows_blank(2, PANE_ROWS),
         cursor_at(1, 2), marker_gone()],
        without("TXTVIEW.EXE"), prompt_back=[row_is(2, "EXIT=0"), prompt_on_row(3)]),
    # Only regular files are data files: a FIFO or a terminal is refused at once, not waited on.
    Row("fifo-menu", ["./start"], [], 0,
        [row_is(1, "SHELL ERROR : Can't load file MENU.SHL."), rows_blank(2, PANE_ROWS), cursor_at(1, 2),
         marker_gone()],
        fifo_as("MENU.SHL"), prompt_back=[row_is(2, "EXIT=0"), prompt_on_row(3)]),
    Row("terminal-name", ["./start"], [], 0,
        [row_is(1, "SHELL ERROR : Can't load file NAME.SHL."), rows_blank(2, PANE_ROWS), cursor_at(1, 2),
         marker_gone()],
        terminal_as("NAME.SHL"), prompt_back=[row_is(2, "EXIT=0"), prompt_on_row(3)]),
    Row("viewer-fifo-library", ["./TXTVIEW.EXE", "LAST.SHL", "ENDSCN.SCN"], [], 1,
        [shows_anywhere("TXTVIEW ERROR : Error openning file."), marker_kept()], fifo_as("LAST.SHL")),
    # A game's name that leaves the folder or holds control bytes: the menu works, the start fails.
    Row("game-name-slash", ["./start"], [wait(*MENU_SHOWN), keys("5")], 0,
        [row_is(1, "SHELL ERROR : Couldn't find executable ../GAME.EXE"),
         row_is(2, 'NAME.SHL holds a control byte or "/": only a program in this folder is started.'),
         rows_blank(3, PANE_ROWS), cursor_at(1, 3), marker_gone()],
        name_as(b"../GAME"), prompt_back=[row_is(3, "EXIT=0"), prompt_on_row(4)]),
    Row("game-name-escape", ["./start"], [wait(*MENU_SHOWN), keys("5")], 0,
        [row_is(1, "SHELL ERROR : Couldn't find executable G\\x1B[2JA.EXE"),
         row_is(2, 'NAME.SHL holds a control byte or "/": only a program in this folder is started.'),
         rows_blank(3, PANE_ROWS), cursor_at(1, 3), marker_gone()],
        name_as(b"G\x1b[2JA"), prompt_back=[row_is(3, "EXIT=0"), prompt_on_row(4)]),
    Row("handle-refused", ["./start"], [], 0,
        [shows("TARNWICK PUBLISHING"), shows("WritePtr - unsupported ptr type"), marker_gone()],
        huge_compressed_background),
    Row("version", ["./start", "/ver"], [], 0,
        [row_is(1, "Tarnwick Text Shell Program"), shows("Version 1.15a [QA 0]"), marker_gone()]),
    # Signals: the menu stays on the screen, the terminal is given back.
    Row("ctrl-c", ["./start"], [wait(*MENU_SHOWN), keys("C-c")], 128 + signal.SIGINT,
        MENU_SHOWN + [marker_gone()]),
    Row("sigterm", ["./start"], [wait(*MENU_SHOWN), send_signal(signal.SIGTERM)], 128 + signal.SIGTERM,
        MENU_SHOWN + [marker_gone()]),
    Row("sighup", ["./start"], [wait(*MENU_SHOWN), send_signal(signal.SIGHUP)], 128 + signal.SIGHUP,
        MENU_SHOWN + [marker_gone()]),
    Row("ctrl-backslash", ["./start"], [wait(*MENU_SHOWN), keys("C-\\")], 128 + signal.SIGQUIT,
        MENU_SHOWN + [marker_gone()]),
    # Every other signal whose default action ends a program: the terminal given back as well.
] + [
    Row("signal-" + name, ["./start"], [wait(*MENU_SHOWN), send_signal(getattr(signal, "SIG" + name))],
        128 + getattr(signal, "SIG" + name), MENU_SHOWN + [marker_gone()])
    for name in OTHER_ENDING_SIGNALS
] + [
    Row("viewer-signal-" + name, ["./start"],
        [wait(*MENU_SHOWN), keys("Escape"), viewer_holds_terminal, send_signal(getattr(signal, "SIG" + name))],
        128 + getattr(signal, "SIG" + name), MENU_SHOWN + [marker_gone()])
    for name in ("USR1", "ALRM", "PWR")
] + [
    # Ctrl-C while the viewer loads: it has drawn nothing yet, so the menu stays.
    Row("viewer-interrupted", ["./start"], [wait(*MENU_SHOWN), keys("Escape"), viewer_holds_terminal, keys("C-c")],
        128 + signal.SIGINT, MENU_SHOWN + [marker_gone()]),
    # Suspended: the prompt comes back with a cursor; resumed: the whole screen painted again.
    Row("ctrl-z", ["./start", "-x", "two words"],
        [wait(*MENU_SHOWN), keys("C-z"), wait(shows_anywhere("Stopped"), cursor_visible()),
         type_line("fg"), wait(*MENU_SHOWN, lacks_anywhere("Stopped"), lacks_anywhere("fg"),
                               cursor_visible(False)),
         keys("5", TYPED_AHEAD), game_took_over],
        GAME_EXIT_CODE, MENU_SHOWN + [marker_gone()]),
    # Ctrl-Z while the viewer loads, after the hand-over: it resumes and shows the closing screen.
    Row("viewer-suspended", ["./start"],
        [wait(*MENU_SHOWN), keys("Escape"), viewer_holds_terminal, keys("C-z"),
         wait(shows_anywhere("Stopped"), cursor_visible()), type_line("fg")],
        0, [closing_image(), cursor_at(1, 24), marker_gone()]),
    # Resized while stopped: the size change signals the shell in the foreground, not the program.
    Row("ctrl-z-resized", ["./start", "-x", "two words"],
        [wait(*MENU_SHOWN), keys("C-z"), wait(shows_anywhere("Stopped"), cursor_visible()),
         resize(SMALL_COLUMNS, SMALL_ROWS), wait(size_is(SMALL_COLUMNS, SMALL_ROWS)),
         type_line("fg"),
         wait(lacks_anywhere("Stopped"), shows(BACKGROUND_TITLE),
              row_is(SMALL_ROWS, "Needs an 80x25 terminal; this one is %dx%d." % (SMALL_COLUMNS, SMALL_ROWS))),
         resize(PANE_COLUMNS, PANE_ROWS),
         wait(size_is(PANE_COLUMNS, PANE_ROWS), *MENU_SHOWN, lacks_anywhere("Needs an 80x25"), marker_gone()),
         keys("5", TYPED_AHEAD), game_took_over],
        GAME_EXIT_CODE, MENU_SHOWN + [marker_gone()]),
    # Smaller than 80x25: what fits and a note; back to full size: everything painted again.
    Row("resize", ["./start"],
        [wait(*MENU_SHOWN), resize(SMALL_COLUMNS, SMALL_ROWS),
         wait(size_is(SMALL_COLUMNS, SMALL_ROWS), shows(BACKGROUND_TITLE),
              row_is(SMALL_ROWS, "Needs an 80x25 terminal; this one is %dx%d." % (SMALL_COLUMNS, SMALL_ROWS))),
         resize(PANE_COLUMNS, PANE_ROWS),
         wait(size_is(PANE_COLUMNS, PANE_ROWS), *MENU_SHOWN, lacks_anywhere("Needs an 80x25"),
              marker_gone()),
         keys("Escape")],
        0, [closing_image(), cursor_at(1, 24), marker_gone()]),
    # A larger terminal: the screen centred on black, also after a resize; the closing screen
    # left in the middle, the cursor on its row 24, column 1.
    Row("centred", ["./start"],
        [centred_after_resize(LARGE_COLUMNS, LARGE_ROWS), keys("Escape")],
        0, [closing_image_centred(LARGE_COLUMNS, LARGE_ROWS),
            cursor_at((LARGE_COLUMNS - 80) // 2 + 1, (LARGE_ROWS - 25) // 2 + 24), marker_gone()]),
    # The viewer run by hand.
    Row("viewer-version", ["./TXTVIEW.EXE", "/VER", "more"], [], 0, TXTVIEW_VERSION + [marker_gone()]),
    Row("viewer-usage", ["./TXTVIEW.EXE", "a", "b", "c"], [], 1,
        [shows_anywhere("usage : TXTVIEW libname Filename"), marker_kept()]),
    Row("viewer-no-library", ["./TXTVIEW.EXE", "NOSUCH.SHL", "ENDSCN.SCN"], [], 1,
        [shows_anywhere("TXTVIEW ERROR : Error openning file."), marker_kept()]),
    Row("viewer-no-chunk", ["./TXTVIEW.EXE", "LAST.SHL", "NOSUCH.SCN"], [], 1,
        [shows_anywhere("Error loading TEXT_SCEENS"), marker_kept()]),
    # A print server that trickles its answer: the readiness check still ends within its five
    # seconds on the printer-problem screen, and ESC leads back out as usual.
    Row("printer-trickling", ["./start"],
        [wait(*MENU_SHOWN), keys("4"), wait(shows_anywhere("PRINTING OPTIONS")), keys("1"),
         wait(shows_anywhere("Prepare your printer")),
         key_answered_within(10, "Enter", shows_anywhere("There seems to be a problem")),
         keys("Escape"), wait(shows_anywhere("Prepare your printer")), keys("Escape"), wait(*MENU_SHOWN),
         keys("Escape")],
        0, [closing_image(), cursor_at(1, 24), marker_gone()],
        settings=["CUPS_SERVER=127.0.0.1:%d" % TRICKLING_SERVER.port],
        prompt_back=[closing_image_above(24), row_starts(24, "EXIT=0G SCREEN row 24"), prompt_on_row(25)]),
    # Printing without a printer: the manual into a folder, a file for each document.
    Row("print-to-files", ["./start"],
        [wait(*MENU_SHOWN), keys("4"), wait(shows_anywhere("PRINTING OPTIONS")), keys("1"),
         wait(shows_anywhere("Prepare your printer")), keys("Enter"), wait(shows_anywhere("PRINTING IS DONE.")),
         printed_as_spooled, keys("Space"), wait(*MENU_SHOWN), keys("Escape")],
        0, [closing_image(), cursor_at(1, 24), marker_gone()], manual_with_pc_glyphs,
        settings=["TEXTSHELL_PRINTER=file:{folder}/prints"],
        prompt_back=[closing_image_above(24), row_starts(24, "EXIT=0G SCREEN row 24"), prompt_on_row(25)]),
] + [
    # However the shell ends during the printer's readiness check, the child that asks the
    # trickling server ends with it.
    Row("readiness-" + name, ["./start"],
        [wait(*MENU_SHOWN), keys("4"), wait(shows_anywhere("PRINTING OPTIONS")), keys("1"),
         wait(shows_anywhere("Prepare your printer")), keys("Enter"), readiness_child_noted,
         send_signal(getattr(signal, "SIG" + name)), readiness_child_gone],
        128 + getattr(signal, "SIG" + name), [marker_gone()],
        settings=["CUPS_SERVER=127.0.0.1:%d" % TRICKLING_SERVER.port]
        + (["RESILIENCE_KILLED=1"] if name == "KILL" else []))
    for name in ("TERM", "HUP", "KILL")
] + [
    # A period data folder: the viewer a DOS program, so our own draws the closing screen.
    Row("exec-dos-viewer", ["./start"], [wait(*MENU_SHOWN), keys("Escape")],
        0, [closing_image(), cursor_at(1, 24), marker_gone()], dos_viewer,
        prompt_back=[closing_image_above(24), row_starts(24, "EXIT=0G SCREEN row 24"), prompt_on_row(25)]),
    # The game a DOS program on a headless DOS machine: the terminal given back around it, the
    # machine's own banner and messages in its log, one line on the terminal saying where.
    Row("exec-dos-game", ["./start", "-x"], [wait(*MENU_SHOWN), keys("5"), dos_machine_logged], 0,
        [lacks_anywhere("SHELL ERROR"), lacks_anywhere("DOSBox version"), lacks_anywhere("CONFIG:"),
         shows_anywhere("GAME.EXE runs in the DOS machine's window; its messages go to "), marker_gone()],
        dos_game, settings=["SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "XDG_STATE_HOME={folder}/state"]),
    # No display for the DOS machine: the shell's message and the reason below it.
    Row("exec-dos-no-display", ["./start"], [wait(*MENU_SHOWN), keys("5")], 0,
        [row_is(1, "SHELL ERROR : Couldn't find executable GAME.EXE"),
         row_is(2, "GAME.EXE is a DOS program, and the DOS machine has no display: neither DISPLAY n"),
         row_is(3, "or WAYLAND_DISPLAY is set"), rows_blank(4, PANE_ROWS), cursor_at(1, 4), marker_gone()],
        dos_game, prompt_back=[row_is(4, "EXIT=0"), prompt_on_row(5)]),
]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--start", required=True)
    parser.add_argument("--txtview", required=True)
    parser.add_argument("--shlkit", required=True)
    parser.add_argument("--row", action="append", help="run only these rows")
    programs = parser.parse_args()
    if shutil.which("tmux") is None:
        print("SKIPPED: tmux is not installed")
        return SKIPPED
    try:
        for fd in os.openpty():
            os.close(fd)
    except OSError:
        print("SKIPPED: no pseudo-terminal can be opened here")
        return SKIPPED
    rows = [row for row in ROWS if not programs.row or row.name in programs.row]
    unknown = set(programs.row or []) - {row.name for row in ROWS}
    if unknown:
        print("no such row: %s" % ", ".join(sorted(unknown)))
        return 2

    work = tempfile.mkdtemp(prefix="resilience-")
    tmux = Tmux("resilience-%d-%d" % (os.getpid(), int(time.time())))
    failures = 0
    try:
        base = os.path.join(work, "base")
        make_base_folder(base, programs)
        write(os.path.join(work, "run.sh"), RUN_SCRIPT.encode(), 0o755)
        session = "table"
        # The first window watches this driver: should it be killed outright (a test timeout),
        # the server and the temporary folder go too.
        watchdog = ("trap '' HUP; while kill -0 %d 2>/dev/null; do sleep 1; done; rm -rf %s; "
                    "tmux -L %s kill-server; rm -f \"${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/%s\""
                    % (os.getpid(), quote(work), tmux.socket_name, tmux.socket_name))
        tmux.run("new-session", "-d", "-s", session, "-x", str(PANE_COLUMNS), "-y", str(PANE_ROWS), "-n", "watchdog",
                 watchdog)
        for row in rows:
            began = time.monotonic()
            try:
                run_row(tmux, session, row, base, sys.executable, programs)
                print("PASS %-18s %.1fs" % (row.name, time.monotonic() - began), flush=True)
            except RowFailed as failure:
                failures += 1
                print("FAIL %-18s %s" % (row.name, failure), flush=True)
    except RowFailed as failure:
        print("FAIL setting up: %s" % failure)
        failures += 1
    finally:
        tmux.kill_server()
        for fd in OPENED_TERMINALS:
            os.close(fd)
        shutil.rmtree(work, ignore_errors=True)
    print("%d of %d rows passed" % (len(rows) - failures, len(rows)))
    return 1 if failures else 0


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))  # CTest's timeout: clean up on the way out
    sys.exit(main())
