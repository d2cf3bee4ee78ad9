#!/usr/bin/env python3
"""The table of intended differences between two builds, shared by the comparison scripts.

scripts/compare_expected_differences.tsv has one row per difference that a change meant to
make, with the columns program, case, differs, why and example:

  program  the program compared: start, txtview or shlkit
  case     a shell-style pattern (fnmatch) over the case names that the script reports
  differs  what may differ, comma-separated: exit, stdout, stderr, files; "exit:1>0" allows
           only that change of exit code
  why      the reason, for the reader
  example  one input that shows it

A difference is expected when one row of its program matches its case name and allows every
part that differs. Lines that are empty or begin with # are left out; the first other line
is the header.

As a command, for scripts in other languages:
  expected_differences.py PROGRAM CASE PART...    (a PART is exit:OLD>NEW, stdout, stderr or files)
exits 0 and prints the row's reason when the difference is expected, 1 when it is not.
"""
import fnmatch
import pathlib
import sys

TABLE = pathlib.Path(__file__).resolve().parent / "compare_expected_differences.tsv"
COLUMNS = ["program", "case", "differs", "why", "example"]
PARTS = {"exit", "stdout", "stderr", "files"}


class TableError(Exception):
    pass


def _allowance(text, where):
    """{"exit": (old, new) or None, "stdout": None, ...} from a differs cell."""
    allowed = {}
    for item in (piece.strip() for piece in text.split(",")):
        part, _, change = item.partition(":")
        if part not in PARTS:
            raise TableError(f"{where}: '{item}' is not one of exit, stdout, stderr, files")
        if change:
            old, arrow, new = change.partition(">")
            if part != "exit" or not arrow or not old.lstrip("-").isdigit() or not new.lstrip("-").isdigit():
                raise TableError(f"{where}: '{item}': only exit takes a change, written exit:OLD>NEW")
            allowed[part] = (int(old), int(new))
        else:
            allowed[part] = None
    return allowed


def load(program, path=TABLE):
    """The rows of one program, each a dict of the columns plus "allowed" and "line"."""
    rows = []
    header_seen = False
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        if not line.strip() or line.startswith("#"):
            continue
        cells = line.split("\t")
        where = f"{path.name}:{number}"
        if not header_seen:
            if cells != COLUMNS:
                raise TableError(f"{where}: the header must be {' '.join(COLUMNS)} (tab-separated)")
            header_seen = True
            continue
        if len(cells) != len(COLUMNS) or not all(cell.strip() for cell in cells):
            raise TableError(f"{where}: a row has {len(COLUMNS)} cells, none empty")
        row = dict(zip(COLUMNS, cells))
        row["allowed"] = _allowance(row["differs"], where)
        row["line"] = number
        if row["program"] == program:
            rows.append(row)
    return rows


def matching_row(rows, case, differences):
    """The first row that allows `differences` ({part: (old, new) for exit, else None}) in `case`."""
    for row in rows:
        if not fnmatch.fnmatchcase(case, row["case"]):
            continue
        allowed = row["allowed"]
        fits = True
        for part, change in differences.items():
            if part not in allowed:
                fits = False
            elif allowed[part] is not None and change != allowed[part]:
                fits = False
        if fits:
            return row
    return None


def _parse_part(text):
    part, _, change = text.partition(":")
    if part == "exit" and change:
        old, _, new = change.partition(">")
        return part, (int(old), int(new))
    return part, None


def main(argv):
    if len(argv) < 3:
        print(__doc__.split("As a command")[1].strip(), file=sys.stderr)
        return 2
    program, case, parts = argv[0], argv[1], argv[2:]
    try:
        row = matching_row(load(program), case, dict(_parse_part(part) for part in parts))
    except TableError as error:
        print(error, file=sys.stderr)
        return 2
    if row is None:
        return 1
    print(f"row {row['line']}: {row['why']}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
