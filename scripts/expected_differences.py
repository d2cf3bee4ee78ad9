#!/usr/bin/env python3
"""The table of intended differences between two builds, shared by the comparison scripts.

scripts/compare_expected_differences.tsv has one row per difference that a change meant to
make, with the columns program, case, differs, why and example:

  program  the program compared: start, txtview or shlkit
  case     a shell-style pattern (fnmatch) over the case names that the script reports
  differs  what may differ, comma-separated: exit, stdout, stderr, files; "exit:1>0" allows
           only that change of exit code; "stderr:s|PATTERN|REPLACEMENT|" (or stdout) allows
           only the text that the old one becomes under that regular-expression substitution
           ({input} in REPLACEMENT stands for the input file as the command was given it)
  why      the reason, for the reader
  example  one input that shows it

A difference is expected when one row of its program matches its case name and allows every
part that differs. Lines that are empty or begin with # are left out; the first other line
is the header.

As a command, for scripts in other languages:
  expected_differences.py [--texts OLD_DIR NEW_DIR] [--input NAME] PROGRAM CASE PART...
(a PART is exit:OLD>NEW, stdout, stderr or files; with --texts, the two runs' stdout and stderr
are read from files of those names in the two folders, for the rows that say how they change)
exits 0 and prints the row's reason when the difference is expected, 1 when it is not.
"""
import fnmatch
import pathlib
import re
import sys

TABLE = pathlib.Path(__file__).resolve().parent / "compare_expected_differences.tsv"
COLUMNS = ["program", "case", "differs", "why", "example"]
PARTS = {"exit", "stdout", "stderr", "files"}
TEXT_PARTS = {"stdout", "stderr"}


class TableError(Exception):
    pass


def _items(text, where):
    """The comma-separated items of a differs cell; a substitution may hold commas itself."""
    items = []
    at = 0
    while at < len(text):
        match = re.match(r"\s*(stdout|stderr):s(.)", text[at:])
        if match:
            delimiter = match.group(2)
            end = at + match.end()
            for _ in range(2):  # the ends of the pattern and of the replacement
                end = text.find(delimiter, end)
                if end < 0:
                    raise TableError(f"{where}: a substitution needs s{delimiter}PATTERN{delimiter}REPLACEMENT{delimiter}")
                end += 1
            items.append(text[at:end].strip())
            at = end
            if text[at:at + 1] == ",":
                at += 1
            continue
        comma = text.find(",", at)
        end = len(text) if comma < 0 else comma
        items.append(text[at:end].strip())
        at = end + 1
    return items


def _allowance(text, where):
    """{"exit": (old, new) or None, "stderr": (pattern, replacement) or None, ...} from a
    differs cell."""
    allowed = {}
    for item in _items(text, where):
        part, _, change = item.partition(":")
        if part not in PARTS:
            raise TableError(f"{where}: '{item}' is not one of exit, stdout, stderr, files")
        if change and part in TEXT_PARTS and change.startswith("s") and len(change) > 1:
            delimiter = change[1]
            pieces = change[2:].split(delimiter)
            if len(pieces) != 3 or pieces[2] != "":
                raise TableError(f"{where}: '{item}': a substitution is s{delimiter}PATTERN{delimiter}REPLACEMENT{delimiter}")
            try:
                allowed[part] = (re.compile(pieces[0], re.MULTILINE), pieces[1])
            except re.error as error:
                raise TableError(f"{where}: '{item}': {error}") from error
        elif change:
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


def _fits(allowance, change, input_name):
    """Whether a row's allowance for a part admits the change that was seen."""
    if allowance is None:
        return True
    if isinstance(allowance[0], re.Pattern):
        # A text part: the old text, substituted, must be the new one.
        if change is None:
            return False
        replacement = allowance[1]
        if "{input}" in replacement:
            if input_name is None:
                return False
            replacement = replacement.replace("{input}", input_name.replace("\\", "\\\\"))
        old, new = (side.decode("latin-1") if isinstance(side, bytes) else side for side in change)
        return allowance[0].sub(replacement, old) == new
    return change == allowance


def matching_row(rows, case, differences, input_name=None):
    """The first row that allows `differences` in `case`: {part: (old, new) for exit; (old
    text, new text) for stdout and stderr where the caller has them; else None}."""
    for row in rows:
        if not fnmatch.fnmatchcase(case, row["case"]):
            continue
        allowed = row["allowed"]
        fits = True
        for part, change in differences.items():
            if part not in allowed or not _fits(allowed[part], change, input_name):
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
    folders = None
    input_name = None
    while argv[:1] in (["--texts"], ["--input"]):
        if argv[0] == "--texts" and len(argv) >= 3:
            folders = (pathlib.Path(argv[1]), pathlib.Path(argv[2]))
            argv = argv[3:]
        elif argv[0] == "--input" and len(argv) >= 2:
            input_name = argv[1]
            argv = argv[2:]
        else:
            break
    if len(argv) < 3:
        print(__doc__.split("As a command")[1].strip(), file=sys.stderr)
        return 2
    program, case, parts = argv[0], argv[1], argv[2:]
    differences = dict(_parse_part(part) for part in parts)
    if folders is not None:
        for part in TEXT_PARTS & differences.keys():
            differences[part] = tuple((folder / part).read_bytes() if (folder / part).exists() else b""
                                      for folder in folders)
    try:
        row = matching_row(load(program), case, differences, input_name)
    except TableError as error:
        print(error, file=sys.stderr)
        return 2
    if row is None:
        return 1
    print(f"row {row['line']}: {row['why']}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
