#!/usr/bin/env python3
"""Runs start and txtview of two builds on the same data folders and compares what they do.

usage: scripts/compare_programs.py OLD_BIN_DIR NEW_BIN_DIR [--demo DIR] [--malformed-tests PROGRAM]
                                   [--only PATTERN] [--jobs N] [--keep DIR] [--verbose]

Each BIN_DIR holds a build's start and txtview. Every case runs in a fresh folder holding the
case's data files, TXTVIEW.EXE (a link to that build's txtview) and a stand-in game that
prints and keeps its arguments; both builds get the same folder path, so messages that name
it compare equal. A case runs one of two ways:

  without a terminal  stdin from /dev/null, no controlling terminal (a session of its own),
                      TERM unset ("unset"), TERM=dumb ("dumb") or TERM=xterm ("setsid-xterm")
  on a pseudo-terminal  ("pty") 80x25, TERM=xterm-256color, with a key script: each key is
                      sent when the program waits for one (blocked in ppoll without a time
                      limit, found in /proc/PID/syscall) and has blocked again since the one
                      before (/proc/PID/status), so the bytes do not depend on timing; a
                      program still waiting when the script is spent is ended, and that is
                      recorded

The inputs: the demo folder (every switch and key script), data folders made from the fuzz
corpora (fuzz/corpus/bload bodies as BKGND.SHL, MENU.SHL and NAME.SHL; fuzz/corpus/presenter
documents as MENU.SHL, and under the pty as QUICK.SHL; fuzz/corpus/vlib libraries as LAST.SHL
for txtview), the CMP1 and library files of the malformed tables (written by malformed_tests
with MALFORMED_CASE_COPIES; that program of the NEW build is used when it is there) and the
page limit's edges. Pty runs take an evenly spaced sample of each corpus.

Standard output (on the pty: every byte the terminal got), standard error, the exit code and
the files the run left behind must be the same from both builds, except for the differences
listed in scripts/compare_expected_differences.tsv. Prints each difference, a summary of the
expected ones, and the figures; exit 0 when every difference is expected, 1 otherwise.
"""
import argparse
import concurrent.futures
import fcntl
import fnmatch
import hashlib
import os
import pathlib
import platform
import re
import select
import shutil
import struct
import subprocess
import sys
import tempfile
import termios
import time

import compare_outputs
import expected_differences

ROOT = pathlib.Path(__file__).resolve().parent.parent
CORPUS = ROOT / "fuzz" / "corpus"
NAMES_HEADER = ROOT / "shell" / "data_files.h"

PPOLL = 271  # the system call's number on x86-64, where the key waits are read
NO_TERMINAL = {"unset": {}, "dumb": {"TERM": "dumb"}, "setsid-xterm": {"TERM": "xterm"}}
PTY_ROWS, PTY_COLUMNS = 25, 80
RUN_SECONDS = 30
PTY_SAMPLE = {"bload": 12, "presenter": 24, "vlib": 16}

ESC, ENTER, PAGE_DOWN, PAGE_UP = b"\x1b", b"\r", b"\x1b[6~", b"\x1b[5~"
DEMO_SCRIPTS = {
    "leave": [ESC],
    "documents": [b"1", b"x", b"2", PAGE_DOWN, PAGE_DOWN, PAGE_UP, ESC, b"3", PAGE_DOWN, ESC, ESC],
    "print": [b"4", b"1", ENTER, ENTER, ESC, b"4", b"2", ENTER, ENTER, ESC, ESC],
    "print-refused": [b"4", ESC, b"4", b"1", ESC, ESC],
    "game": [b"5"],
}
# For data folders whose documents are anything: each menu choice once, then ESC until it leaves.
ANY_FOLDER_SCRIPT = [b"1", PAGE_DOWN, PAGE_DOWN, ESC, b"2", b"x", ESC, b"3", PAGE_UP, ESC, ESC, ESC, ESC]
DOCUMENT_SCRIPT = [b"1", PAGE_DOWN, PAGE_DOWN, PAGE_DOWN, PAGE_UP, b"x", ESC, ESC, ESC, ESC]

# The game: it shows its arguments and keeps them in a file, so that the arguments start hands
# over are compared twice, in the terminal's bytes and in the files left behind.
STAND_IN_GAME = b"""#!/bin/sh
echo "game started with: $*"
printf '%s\\n' "$@" > GAMEARGS.TXT
"""

# Run on the pty: a session of its own with the pty as its controlling terminal, then the
# program under the name given (argv[0] reaches the game and the viewer).
PTY_EXEC = ("import fcntl, os, sys, termios\n"
            "os.setsid()\n"
            "fcntl.ioctl(0, termios.TIOCSCTTY, 0)\n"
            "os.execv(sys.argv[1], sys.argv[2:])\n")


def data_file_names():
    """The names in shell/data_files.h, by constant."""
    found = dict(re.findall(r'constexpr const char\* (k\w+) = "([^"]+)";', NAMES_HEADER.read_text()))
    needed = ["kBackgroundFile", "kMenuFile", "kProductsFile", "kInstructFile", "kQuickFile", "kOrderFile",
              "kGameNameFile", "kGameProgramEnding", "kViewerProgram", "kClosingLibrary", "kClosingScreenChunk"]
    missing = [name for name in needed if name not in found]
    if missing:
        sys.exit(f"{NAMES_HEADER}: no {', '.join(missing)}")
    return found


NAMES = data_file_names()
SHELL_FILES = [NAMES[k] for k in ("kBackgroundFile", "kMenuFile", "kProductsFile", "kInstructFile", "kQuickFile",
                                  "kOrderFile", "kGameNameFile")]


class Case:
    def __init__(self, name, program, how, files, args=(), keys=None, example=""):
        self.name = name          # "HOW/INPUT/WHAT", the name the table's patterns match
        self.program = program    # start or txtview
        self.how = how            # a key of NO_TERMINAL, or "pty"
        self.files = files        # {name: bytes} of the data folder
        self.args = list(args)
        self.keys = keys          # the key script on the pty
        self.example = example    # where the input came from


def sample(items, count):
    """`count` items spread evenly over the list, always the same ones."""
    if len(items) <= count:
        return list(items)
    return [items[i * len(items) // count] for i in range(count)]


def game_program_name(files):
    """The game's file name when NAME.SHL holds a plain DOS name; None otherwise."""
    name = files.get(NAMES["kGameNameFile"], b"")
    if re.fullmatch(rb"[A-Za-z0-9_]{1,8}", name):
        return name.decode() + NAMES["kGameProgramEnding"]
    return None


def bload_body(data):
    """fuzz_bload: a shape byte, a heap size and a block size come first."""
    return data[7:]


def vlib_body_and_name(data):
    """fuzz_vlib: the same seven bytes, then a chunk name ended by NUL or cut at 20 bytes."""
    at = min(7, len(data))
    name = b""
    while at < len(data) and len(name) < 20:
        byte = data[at]
        at += 1
        if byte == 0:
            break
        name += bytes([byte])
    return data[at:], name


def page_ends(count):
    return b"".join(b"page %d\r\n^EP\r\n" % i for i in range(1, count + 1)) + b"\r\n"


def demo_files(demo):
    files = {}
    for name in SHELL_FILES + [NAMES["kClosingLibrary"]]:
        path = demo / name
        if not path.is_file():
            sys.exit(f"{demo}: no {name} (build the demo_folder target, or give --demo)")
        files[name] = path.read_bytes()
    return files


def malformed_files(program, scratch):
    """The case files of the CMP1 and library tables, by kind: {"bload": [...], "vlib": [...]}."""
    kept = scratch / "malformed-files"
    kept.mkdir()
    env = dict(os.environ, MALFORMED_CASE_COPIES=str(kept))
    subprocess.run([str(program), "--gtest_filter=Cmp1Malformed.*:VlibMalformed.*", "--gtest_brief=1"], env=env,
                   cwd=scratch, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)
    found = {"bload": [], "vlib": []}
    for path in sorted(kept.iterdir()):
        kind = "vlib" if path.name.endswith("-" + NAMES["kClosingLibrary"]) else "bload"
        found[kind].append(path)
    return found


def make_cases(demo, malformed):
    """Every case, in a fixed order."""
    cases = []
    demo_example = "the demo folder"
    library = NAMES["kClosingLibrary"]
    chunk = NAMES["kClosingScreenChunk"]
    start_switches = [["/VER"], ["/ver"], ["/?"], [], ["one", "two"]]
    viewer_switches = [[], ["/VER"], ["/ver"], [library], [library, chunk], [library, chunk, "more"],
                       [library, "NOSUCH.SCN"]]
    for how in list(NO_TERMINAL) + ["pty"]:
        for args in start_switches:
            cases.append(Case(f"{how}/demo/{' '.join(args) or '-'}", "start", how, demo, args,
                              [] if how == "pty" else None, demo_example))
        for args in viewer_switches:
            cases.append(Case(f"{how}/demo/{' '.join(args) or '-'}", "txtview", how, demo, args,
                              [] if how == "pty" else None, demo_example))
    for script, keys in DEMO_SCRIPTS.items():
        cases.append(Case(f"pty/demo/keys:{script}", "start", "pty", demo, [], keys, demo_example))
    cases.append(Case("pty/demo/one two keys:game", "start", "pty", demo, ["one", "two"], DEMO_SCRIPTS["game"],
                      demo_example))

    def start_folder(input_name, files, example, pty_keys):
        for how in NO_TERMINAL:
            cases.append(Case(f"{how}/{input_name}", "start", how, files, [], None, example))
        if pty_keys is not None:
            cases.append(Case(f"pty/{input_name}", "start", "pty", files, [], pty_keys, example))

    def viewer_library(input_name, body, chunk_names, example, on_pty):
        files = dict(demo, **{library: body})
        for name in chunk_names:
            for how in ("unset", "setsid-xterm") + (("pty",) if on_pty else ()):
                cases.append(Case(f"{how}/{input_name}/{name}", "txtview", how, files, [library, name],
                                  [] if how == "pty" else None, example))

    # Loaded files: each body where the background, the menu and the game's name are read.
    bload_sources = sorted((CORPUS / "bload").iterdir())
    on_pty = set(sample(bload_sources, PTY_SAMPLE["bload"]))
    for source in bload_sources:
        body = bload_body(source.read_bytes())
        for slot in (NAMES["kBackgroundFile"], NAMES["kMenuFile"], NAMES["kGameNameFile"]):
            start_folder(f"bload:{source.name}:{slot}", dict(demo, **{slot: body}),
                         str(source.relative_to(ROOT)), ANY_FOLDER_SCRIPT if source in on_pty else None)
    for path in malformed["bload"]:
        for slot in (NAMES["kBackgroundFile"], NAMES["kMenuFile"]):
            start_folder(f"malformed:{path.name}:{slot}", dict(demo, **{slot: path.read_bytes()}),
                         f"malformed_tests: {path.name}", ANY_FOLDER_SCRIPT)

    # Documents: as the menu (laid out without a terminal too) and as the first document.
    presenter_sources = sorted((CORPUS / "presenter").iterdir())
    on_pty = set(sample(presenter_sources, PTY_SAMPLE["presenter"]))
    for source in presenter_sources:
        text = compare_outputs.presenter_text(source.read_bytes())
        example = str(source.relative_to(ROOT))
        start_folder(f"presenter:{source.name}:{NAMES['kMenuFile']}", dict(demo, **{NAMES["kMenuFile"]: text}),
                     example, None)
        if source in on_pty:
            cases.append(Case(f"pty/presenter:{source.name}:{NAMES['kQuickFile']}", "start", "pty",
                              dict(demo, **{NAMES["kQuickFile"]: text}), [], DOCUMENT_SCRIPT, example))
    for count in (39, 40):
        text = page_ends(count)
        example = f"{count} page ends"
        start_folder(f"pages:{count}:{NAMES['kMenuFile']}", dict(demo, **{NAMES["kMenuFile"]: text}), example, None)
        cases.append(Case(f"pty/pages:{count}:{NAMES['kQuickFile']}", "start", "pty",
                          dict(demo, **{NAMES["kQuickFile"]: text}), [],
                          [b"1"] + [PAGE_DOWN] * 40 + [ESC, ESC, ESC], example))

    # Libraries: the chunk that start asks for and the one the harness asked for.
    vlib_sources = sorted((CORPUS / "vlib").iterdir())
    on_pty = set(sample(vlib_sources, PTY_SAMPLE["vlib"]))
    for source in vlib_sources:
        body, harness_name = vlib_body_and_name(source.read_bytes())
        names = [chunk]
        shown = harness_name.decode("latin-1")
        if harness_name and shown != chunk and re.fullmatch(r"[\x21-\x7e]+", shown):
            names.append(shown)
        viewer_library(f"vlib:{source.name}", body, names, str(source.relative_to(ROOT)), source in on_pty)
    for path in malformed["vlib"]:
        viewer_library(f"malformed:{path.name}", path.read_bytes(), [chunk, "screen"],
                       f"malformed_tests: {path.name}", True)
    return cases


def fill_folder(folder, case, bin_dir):
    folder.mkdir(parents=True)
    for name, data in case.files.items():
        (folder / name).write_bytes(data)
    (folder / NAMES["kViewerProgram"]).symlink_to(bin_dir / "txtview")
    game = game_program_name(case.files)
    if game is not None:
        (folder / game).write_bytes(STAND_IN_GAME)
        (folder / game).chmod(0o755)


def snapshot(folder):
    """{relative name: what it is}: a file by its digest; the placed viewer, a link to each
    build's own txtview, only as a link."""
    seen = {}
    for path in sorted(folder.rglob("*")):
        name = str(path.relative_to(folder))
        if path.is_symlink():
            seen[name] = "link"
        elif path.is_dir():
            seen[name] = "folder"
        else:
            seen[name] = hashlib.sha1(path.read_bytes()).hexdigest()
    return seen


def left_behind(before, after):
    """What the run made, changed or removed, as sorted lines."""
    lines = [f"+{name} {kind}" for name, kind in after.items() if name not in before]
    lines += [f"~{name} {kind}" for name, kind in after.items() if name in before and before[name] != kind]
    lines += [f"-{name}" for name in before if name not in after]
    return sorted(lines)


def environment(folder, term):
    env = {"PATH": "/usr/bin:/bin", "HOME": str(folder), "LC_ALL": "C.UTF-8",
           # No print job may leave the machine: the spooler's server is a socket that is not there.
           "CUPS_SERVER": str(folder / ".no-cups-server")}
    if term is not None:
        env["TERM"] = term
    return env


def run_without_terminal(program, case, folder):
    env = environment(folder, NO_TERMINAL[case.how].get("TERM"))
    try:
        done = subprocess.run([case.program] + case.args, executable=program, cwd=folder, env=env,
                              stdin=subprocess.DEVNULL, capture_output=True, start_new_session=True,
                              timeout=RUN_SECONDS)
        return done.returncode, done.stdout, done.stderr, ""
    except subprocess.TimeoutExpired as expired:
        return None, expired.stdout or b"", expired.stderr or b"", "timed out"


def waiting_for_key(pid):
    """True while the program is blocked in ppoll with no time limit: it waits for a key."""
    try:
        fields = pathlib.Path(f"/proc/{pid}/syscall").read_text().split()
    except OSError:
        return False
    return len(fields) > 3 and fields[0] == str(PPOLL) and int(fields[3], 16) == 0


def voluntary_switches(pid):
    """How often the program has blocked: it grows only when the program ran and waited again."""
    try:
        status = pathlib.Path(f"/proc/{pid}/status").read_text()
    except OSError:
        return -1
    found = re.search(r"^voluntary_ctxt_switches:\s*(\d+)", status, re.MULTILINE)
    return int(found.group(1)) if found else -1


def unread_input(slave):
    count = fcntl.ioctl(slave, termios.FIONREAD, struct.pack("i", 0))
    return struct.unpack("i", count)[0]


def read_available(master, into, wait):
    ready, _, _ = select.select([master], [], [], wait)
    if not ready:
        return False
    try:
        chunk = os.read(master, 65536)
    except OSError:
        return False
    into += chunk
    return bool(chunk)


def run_on_pty(program, case, folder):
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", PTY_ROWS, PTY_COLUMNS, 0, 0))
    env = environment(folder, "xterm-256color")
    with open(folder.parent / (folder.name + ".stderr"), "w+b") as errors:
        child = subprocess.Popen([sys.executable, "-c", PTY_EXEC, str(program), case.program] + case.args, cwd=folder,
                                 env=env, stdin=slave, stdout=slave, stderr=errors)
        out = bytearray()
        keys = list(case.keys)
        note = ""
        deadline = time.monotonic() + RUN_SECONDS
        # A key written to the pty reaches the program a little later: until the program has
        # blocked again after the last key, a wait seen is still the one that key ends.
        switches_at_last_key = -1
        while True:
            if read_available(master, out, 0.01):
                continue
            if child.poll() is not None:
                while read_available(master, out, 0):
                    pass
                break
            if time.monotonic() > deadline:
                note = "timed out"
                break
            if unread_input(slave) == 0 and waiting_for_key(child.pid):
                switches = voluntary_switches(child.pid)
                if switches <= switches_at_last_key:
                    continue
                while read_available(master, out, 0):
                    pass
                if not keys:
                    note = "waiting for a key when the script was spent"
                    break
                switches_at_last_key = switches
                os.write(master, keys.pop(0))
        if child.poll() is None:
            child.kill()
            child.wait()
        errors.seek(0)
        error_bytes = errors.read()
    os.close(slave)
    os.close(master)
    (folder.parent / (folder.name + ".stderr")).unlink()
    return child.returncode if not note else None, bytes(out), error_bytes, note


def run_case(case, bin_dir, folder):
    fill_folder(folder, case, bin_dir)
    before = snapshot(folder)
    program = bin_dir / case.program
    if case.how == "pty":
        code, out, err, note = run_on_pty(program, case, folder)
    else:
        code, out, err, note = run_without_terminal(program, case, folder)
    files = left_behind(before, snapshot(folder))
    # A message that names the program's own path names the build; the rest must agree.
    out = out.replace(str(bin_dir).encode(), b"BIN_DIR")
    err = err.replace(str(bin_dir).encode(), b"BIN_DIR")
    return {"exit": code, "stdout": out, "stderr": err, "files": files, "note": note}


def differing_parts(old, new):
    parts = {}
    if (old["exit"], old["note"]) != (new["exit"], new["note"]):
        parts["exit"] = (old["exit"], new["exit"])
    for part in ("stdout", "stderr", "files"):
        if old[part] != new[part]:
            parts[part] = (old[part], new[part]) if part != "files" else None
    return parts


def first_difference(a, b):
    """Where two outputs part, shortly."""
    if isinstance(a, list):
        return f"{sorted(set(a) - set(b))} / {sorted(set(b) - set(a))}"
    at = next((i for i in range(min(len(a), len(b))) if a[i] != b[i]), min(len(a), len(b)))
    start = max(0, at - 20)
    return f"at byte {at}: {bytes(a[start:at + 40])!r} / {bytes(b[start:at + 40])!r}"


def describe(case, old, new, parts):
    lines = []
    for part, change in parts.items():
        if part == "exit":
            lines.append(f"exit {old['exit']}{' (' + old['note'] + ')' if old['note'] else ''} / "
                         f"{new['exit']}{' (' + new['note'] + ')' if new['note'] else ''}")
        else:
            lines.append(f"{part} {first_difference(old[part], new[part])}")
    return lines


def compare(case, old_bin, new_bin, folder, keep):
    results = []
    for bin_dir in (old_bin, new_bin):
        if folder.exists():
            shutil.rmtree(folder)
        results.append(run_case(case, bin_dir, folder))
    if not keep:
        shutil.rmtree(folder)
    return results


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("old", type=pathlib.Path, help="the old build's folder of programs")
    parser.add_argument("new", type=pathlib.Path, help="the new build's folder of programs")
    parser.add_argument("--demo", type=pathlib.Path, help="the demo folder (default: NEW_BIN_DIR/../demo)")
    parser.add_argument("--malformed-tests", type=pathlib.Path,
                        help="malformed_tests, to write the tables' files (default: NEW_BIN_DIR/malformed_tests)")
    parser.add_argument("--only", help="only the cases whose names match this pattern (fnmatch), e.g. 'pty/demo/*'")
    parser.add_argument("--jobs", type=int, default=8, help="cases at once (most runs wait, for keys or the viewer)")
    parser.add_argument("--keep", type=pathlib.Path,
                        help="run the cases here and keep their folders (as the NEW build left them)")
    parser.add_argument("--verbose", action="store_true", help="name every expected difference too")
    options = parser.parse_args()
    if platform.machine() != "x86_64":
        sys.exit("the pty runs know the key wait by its system call number on x86-64 only")
    old_bin = options.old.resolve()
    new_bin = options.new.resolve()
    for bin_dir in (old_bin, new_bin):
        for program in ("start", "txtview"):
            if not os.access(bin_dir / program, os.X_OK):
                sys.exit(f"{bin_dir}: no {program}")
    demo = (options.demo or new_bin.parent / "demo").resolve()
    malformed_program = options.malformed_tests or new_bin / "malformed_tests"
    table = {program: expected_differences.load(program) for program in ("start", "txtview")}

    holder = None
    if options.keep:
        scratch = options.keep.resolve()
        scratch.mkdir(parents=True, exist_ok=True)
    else:
        holder = tempfile.TemporaryDirectory(prefix="compare-programs-")
        scratch = pathlib.Path(holder.name)

    malformed = {"bload": [], "vlib": []}
    if os.access(malformed_program, os.X_OK):
        malformed = malformed_files(malformed_program, scratch)
    else:
        print(f"NOTE malformed tables left out: no {malformed_program} (build the malformed_tests target)")
    cases = make_cases(demo_files(demo), malformed)
    if options.only:
        cases = [case for case in cases if fnmatch.fnmatchcase(case.name, options.only)]

    started = time.monotonic()
    unexpected = []
    expected = {}

    def one(numbered):
        number, case = numbered
        return case, compare(case, old_bin, new_bin, scratch / "cases" / f"{number:05d}", options.keep)

    with concurrent.futures.ThreadPoolExecutor(max_workers=options.jobs) as pool:
        for case, (old, new) in pool.map(one, enumerate(cases)):
            parts = differing_parts(old, new)
            if not parts:
                continue
            row = expected_differences.matching_row(table[case.program], case.name, parts)
            lines = describe(case, old, new, parts)
            if row is None:
                unexpected.append((case, lines))
            else:
                expected.setdefault(row["line"], (row, []))[1].append((case, lines))

    for case, lines in unexpected:
        print(f"DIFFERENT {case.program} {case.name} ({case.example})")
        for line in lines:
            print("   ", line)
    for line, (row, found) in sorted(expected.items()):
        print(f"EXPECTED {row['program']} {row['case']} ({row['differs']}): {len(found)} cases, e.g. "
              f"{found[0][0].name}")
        if options.verbose:
            for case, lines in found:
                print(f"    {case.name}: {'; '.join(lines)}")
    pty_cases = sum(1 for case in cases if case.how == "pty")
    print(f"cases {len(cases)} ({pty_cases} on the pty, {len(cases) - pty_cases} without a terminal; "
          f"malformed files {len(malformed['bload']) + len(malformed['vlib'])}), runs {2 * len(cases)}, "
          f"identical {len(cases) - len(unexpected) - sum(len(f) for _, f in expected.values())}, "
          f"expected differences {sum(len(f) for _, f in expected.values())}, "
          f"unexpected differences {len(unexpected)}, {time.monotonic() - started:.0f} s")
    return 1 if unexpected else 0


if __name__ == "__main__":
    sys.exit(main())
