#!/usr/bin/env python3
"""Runs two shlkit builds over the markup fuzz corpora and compares what they make.

usage: scripts/compare_outputs.py OLD_SHLKIT NEW_SHLKIT [--jobs N] [--keep DIR]

Every input of fuzz/corpus/presenter, fuzz/corpus/print and fuzz/corpus/check becomes a
document file: the harness's leading bytes (mode, keys, window and colours; or the role)
are taken off as the harness takes them. Each document is then rendered in every mode on
every page it has (and one page past them), printed, and checked; stdout, stderr, the exit
code and the output file must be the same from both builds, except for the differences of
render and print listed in scripts/compare_expected_differences.tsv (program shlkit, case
"CORPUS FILE: render --mode M --page N" or "CORPUS FILE: print") and for `shlkit check`,
whose differences are listed so that each can be explained. Exit 0 when render and print
agree everywhere else.
"""
import argparse
import concurrent.futures
import os
import pathlib
import subprocess
import sys
import tempfile

import expected_differences

ROOT = pathlib.Path(__file__).resolve().parent.parent
CORPUS = ROOT / "fuzz" / "corpus"
MODES = ["menu", "paged", "anykey", "enter-esc", "key-esc", "one-two-esc"]
ROLE_NAMES = ["MENU.SHL", "DOC.SHL", "ORDER.SHL"]  # fuzz_check's roles: menu, shown, printed
MOST_PAGES = 40


def presenter_text(data):
    """fuzz_presenter: shape, key count, keys, a background length when shape & 0x80, window."""
    at = 0

    def take(n):
        nonlocal at
        piece = data[at:at + n]
        at = min(len(data), at + n)
        return piece

    shape = (take(1) or b"\0")[0]
    keys = (take(1) or b"\0")[0]
    take(keys)
    if shape & 0x80:
        take(2)
    take(6)
    return data[at:] + b"\0"  # the harness's terminator: the shell puts its own on the last byte


def print_text(data):
    """fuzz_print: key count (mod 4), keys, key delay, window."""
    keys = (data[0] % 4) if data else 0
    at = min(len(data), 1 + keys + 1 + 6)
    return data[at:] + b"\0"


def check_document(data):
    """fuzz_check: the role, then the file as loaded."""
    role = data[0] % 3 if data else 0
    return ROLE_NAMES[role], data[1:]


def page_ends(document):
    """^EP as the page index counts them: the last byte is the terminator; a caret takes two letters."""
    text = bytearray(document)
    if not text:
        return 0
    text[-1] = 0
    end = text.index(0)
    count, at = 0, 0
    while at < end:
        if text[at] == ord("^"):
            if text[at + 1:at + 3] == b"EP" and at + 2 < end:
                count += 1
            at += 3
        else:
            at += 1
    return count


def differing_parts(a, b):
    """The parts of two runs that differ, as the table of expected differences names them."""
    parts = {}
    if a[0] != b[0]:
        parts["exit"] = (a[0], b[0])
    for index, part in ((1, "stdout"), (2, "stderr"), (3, "files")):
        if a[index] != b[index]:
            parts[part] = (a[index], b[index]) if part != "files" else None
    return parts


def run(shlkit, args, out_file):
    if out_file is not None and out_file.exists():
        out_file.unlink()
    done = subprocess.run([shlkit] + args, capture_output=True, timeout=60)
    made = out_file.read_bytes() if out_file is not None and out_file.exists() else None
    return (done.returncode, done.stdout, done.stderr, made)


def compare_document(old, new, document, work, source, table):
    """Returns (runs, identical, differences, expected differences, check differences) for one
    document file; a difference is a line naming the case, an expected one (line, table row)."""
    out_old = work / "old"
    out_new = work / "new"
    out_old.mkdir(exist_ok=True)
    out_new.mkdir(exist_ok=True)
    requests = []
    pages = min(page_ends(document.read_bytes()), MOST_PAGES)
    for mode in MODES:
        last = pages + 1 if mode in ("paged", "anykey") else 2
        for page in range(1, min(last, MOST_PAGES) + 1):
            requests.append((["render", str(document), "--mode", mode, "--page", str(page), "--out"], "screen.bin"))
    requests.append((["print", str(document), "--out"], "paper.prn"))
    runs = identical = 0
    differences = []
    expected = []
    for args, name in requests:
        # The same output path for both builds, so that messages naming it compare equal.
        target = work / name
        a = run(old, args + [str(target)], target)
        b = run(new, args + [str(target)], target)
        runs += 1
        if a == b:
            identical += 1
            continue
        case = f"{source}: " + " ".join([args[0]] + args[2:-1])
        line = f"{case}: exit {a[0]}/{b[0]}"
        row = expected_differences.matching_row(table, case, differing_parts(a, b), str(document))
        if row is None:
            differences.append(line)
        else:
            expected.append((line, row))
    check_old = run(old, ["check", str(document)], None)
    check_new = run(new, ["check", str(document)], None)
    check_difference = None
    if check_old != check_new:
        check_difference = (document, check_old[1].decode("latin-1"), check_new[1].decode("latin-1"))
    return runs, identical, differences, expected, check_difference


def documents(scratch):
    """Writes each corpus input as a document file; yields their paths."""
    made = []
    for corpus, shape in (("presenter", presenter_text), ("print", print_text)):
        for i, source in enumerate(sorted((CORPUS / corpus).iterdir())):
            folder = scratch / f"{corpus}-{i:04d}"
            folder.mkdir()
            path = folder / "DOC.SHL"
            path.write_bytes(shape(source.read_bytes()))
            made.append((source, path))
    for i, source in enumerate(sorted((CORPUS / "check").iterdir())):
        name, body = check_document(source.read_bytes())
        folder = scratch / f"check-{i:04d}"
        folder.mkdir()
        path = folder / name
        path.write_bytes(body)
        made.append((source, path))
    return made


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("old")
    parser.add_argument("new")
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--keep", help="write the documents here and keep them")
    options = parser.parse_args()
    old = os.path.abspath(options.old)
    new = os.path.abspath(options.new)

    holder = None
    if options.keep:
        scratch = pathlib.Path(options.keep)
        scratch.mkdir(parents=True, exist_ok=True)
    else:
        holder = tempfile.TemporaryDirectory(prefix="compare-outputs-")
        scratch = pathlib.Path(holder.name)
    made = documents(scratch)

    totals = {"runs": 0, "identical": 0}
    failures = []
    expected = []
    check_changes = []
    table = expected_differences.load("shlkit")

    def one(item):
        source, path = item
        return source, compare_document(old, new, path, path.parent, source.relative_to(ROOT), table)

    with concurrent.futures.ThreadPoolExecutor(max_workers=options.jobs) as pool:
        for source, (runs, identical, differences, expected_ones, check_difference) in pool.map(one, made):
            totals["runs"] += runs
            totals["identical"] += identical
            failures.extend(differences)
            expected.extend(expected_ones)
            if check_difference is not None:
                check_changes.append((source, check_difference))

    for failure in failures:
        print("DIFFERENT", failure)
    for line, row in expected:
        print(f"EXPECTED {line} (table line {row['line']})")
    for source, (document, before, after) in check_changes:
        print(f"CHECK CHANGED {source.relative_to(ROOT)} ({document.name})")
        before_lines = set(before.splitlines())
        after_lines = set(after.splitlines())
        for line in sorted(before_lines - after_lines):
            print("  -", line.replace(str(document), document.name))
        for line in sorted(after_lines - before_lines):
            print("  +", line.replace(str(document), document.name))
    print(f"inputs {len(made)}, render and print runs {totals['runs']}, identical {totals['identical']}, "
          f"expected differences {len(expected)}, check outputs changed {len(check_changes)}")
    return 0 if not failures else 1


if __name__ == "__main__":
    sys.exit(main())
