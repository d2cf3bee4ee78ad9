#!/usr/bin/env python3
"""scripts/expected_differences.py: which differences a table admits, and the committed table
itself read whole."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

SCRIPTS = pathlib.Path(__file__).resolve().parents[2] / "scripts"
sys.path.insert(0, str(SCRIPTS))
import expected_differences  # noqa: E402

HEADER = "program\tcase\tdiffers\twhy\texample\n"
ROWS = (
    "start\tsetsid-xterm/*\texit:1>0\tno terminal\tx\n"
    "shlkit\t*: render*\tstderr:s#^shlkit: (a, b)$#shlkit: {input}: \\1#,exit:1>2\tnamed\tx\n"
)

# name, program, case, differences, input name, admitted
CASES = [
    ("the exit change the row names", "start", "setsid-xterm/demo/x", {"exit": (1, 0)}, None, True),
    ("another exit change", "start", "setsid-xterm/demo/x", {"exit": (1, 2)}, None, False),
    ("a case the pattern does not cover", "start", "pty/demo/x", {"exit": (1, 0)}, None, False),
    ("a part the row does not allow", "start", "setsid-xterm/demo/x", {"exit": (1, 0), "stdout": None}, None, False),
    ("the substitution, with a comma in it", "shlkit", "D: render --page 1",
     {"stderr": (b"shlkit: a, b\n", b"shlkit: doc.shl: a, b\n"), "exit": (1, 2)}, "doc.shl", True),
    ("a text the substitution does not make", "shlkit", "D: render --page 1",
     {"stderr": (b"shlkit: a, b\n", b"shlkit: doc.shl: a, c\n")}, "doc.shl", False),
    ("another input name", "shlkit", "D: render --page 1",
     {"stderr": (b"shlkit: a, b\n", b"shlkit: doc.shl: a, b\n")}, "other.shl", False),
    ("no texts to hold it against", "shlkit", "D: render --page 1", {"stderr": None}, "doc.shl", False),
]


class ExpectedDifferences(unittest.TestCase):
    def test_rows(self):
        with tempfile.TemporaryDirectory() as folder:
            table = pathlib.Path(folder) / "table.tsv"
            table.write_text("# a comment\n" + HEADER + ROWS, encoding="utf-8")
            for name, program, case, differences, input_name, admitted in CASES:
                with self.subTest(name):
                    rows = expected_differences.load(program, table)
                    row = expected_differences.matching_row(rows, case, differences, input_name)
                    self.assertEqual(row is not None, admitted)

    def test_malformed_rows_are_refused(self):
        bad = ["start\t*\tstdin\twhy\tx\n", "start\t*\tstderr:s#a#b\twhy\tx\n",
               "start\t*\tstdout:1>0\twhy\tx\n", "start\t*\texit\t\tx\n"]
        with tempfile.TemporaryDirectory() as folder:
            table = pathlib.Path(folder) / "table.tsv"
            for row in bad:
                with self.subTest(row):
                    table.write_text(HEADER + row, encoding="utf-8")
                    with self.assertRaises(expected_differences.TableError):
                        expected_differences.load("start", table)

    def test_command_reads_the_texts_from_the_folders(self):
        with tempfile.TemporaryDirectory() as folder:
            root = pathlib.Path(folder)
            for side, text in (("old", "shlkit: Can't get memory!\n"), ("new", "shlkit: in.dat: Can't get memory!\n")):
                (root / side).mkdir()
                (root / side / "stderr").write_text(text)
            command = [sys.executable, str(SCRIPTS / "expected_differences.py"), "--texts", str(root / "old"),
                       str(root / "new"), "--input", "in.dat", "shlkit", "unpack x", "stderr"]
            self.assertEqual(subprocess.run(command, capture_output=True).returncode, 0)
            command[command.index("in.dat")] = "out.dat"
            self.assertEqual(subprocess.run(command, capture_output=True).returncode, 1)

    def test_the_committed_table_reads_whole(self):
        for program in ("start", "txtview", "shlkit"):
            expected_differences.load(program)


if __name__ == "__main__":
    unittest.main()
