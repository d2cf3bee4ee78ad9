"""What the tests of the tree checks (scripts/module_cycles.py, scripts/layer_check.py) share:
a checker run on a small source tree made for each case, and on a folder that is not there."""
import subprocess
import sys
import tempfile
from pathlib import Path

SCRIPTS = Path(__file__).resolve().parents[2] / "scripts"


def run_checker(checker, root):
    return subprocess.run([sys.executable, str(SCRIPTS / checker), str(root)], capture_output=True, text=True)


def check_cases(test, checker, cases, base=None):
    """Each case (name, files of the tree, the lines expected) made on top of `base`: exactly
    those lines, exit 1 when there are any, 0 when there are none."""
    for name, files, expected in cases:
        with test.subTest(name), tempfile.TemporaryDirectory() as root:
            for path, text in {**(base or {}), **files}.items():
                (Path(root) / path).parent.mkdir(parents=True, exist_ok=True)
                (Path(root) / path).write_text(text)
            result = run_checker(checker, root)
            test.assertEqual(result.stderr, "")
            test.assertEqual(result.stdout.splitlines(), expected)
            test.assertEqual(result.returncode, 1 if expected else 0)


def check_refuses_a_missing_folder(test, checker):
    result = run_checker(checker, Path(tempfile.gettempdir()) / (Path(checker).stem + "_no_such_folder"))
    test.assertEqual(result.returncode, 2)
    test.assertIn("is not a folder", result.stderr)
