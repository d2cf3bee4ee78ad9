#!/usr/bin/env python3
"""scripts/module_cycles.py run on small source trees made for each case: what it prints and
its exit code."""
import unittest

from tree_check_cases import check_cases, check_refuses_a_missing_folder

# name, files of the tree, the lines expected (no lines: no cycle, exit 0).
CASES = [
    ("no includes between modules",
     {"a/x.h": "", "a/x.cpp": '#include "a/x.h"\n', "a/y.h": "", "a/y.cpp": '#include "a/y.h"\n'},
     []),
    ("one-way dependency",
     {"a/x.h": '#include "a/y.h"\n', "a/x.cpp": '#include "a/x.h"\n#include "a/y.h"\n',
      "a/y.h": "", "a/y.cpp": '#include "a/y.h"\n'},
     []),
    ("each .cpp includes the other's header",
     {"a/x.h": "", "a/x.cpp": '#include "a/x.h"\n#include "a/y.h"\n',
      "a/y.h": "", "a/y.cpp": '#include "a/y.h"\n#include "a/x.h"\n'},
     ["a/x <-> a/y"]),
    ("includes resolved beside the including file",
     {"a/x.h": '#include "y.h"\n', "a/y.h": "", "a/y.cpp": '#include "x.h"\n',
      "y.h": ""},
     ["a/x <-> a/y"]),
    ("a header-only module in a cycle of three, with a module outside it",
     {"top.cpp": '#include "m/p.h"\n', "m/p.h": '#include "m/q.h"\n',
      "m/q.h": "", "m/q.cpp": '#include "m/q.h"\n#include "m/r.h"\n', "m/r.h": "", "m/r.cpp": '  #  include "m/p.h"\n'},
     ["m/p <-> m/q <-> m/r"]),
    ("two separate cycles, one line each",
     {"b/u.h": '#include "b/v.h"\n', "b/v.h": '#include "b/u.h"\n',
      "a/s.h": '#include "a/t.h"\n', "a/t.h": "", "a/t.cpp": '#include "a/s.h"\n'},
     ["a/s <-> a/t", "b/u <-> b/v"]),
    ("an include inside a block comment is no dependency",
     {"a/x.h": '#include "a/y.h"\n', "a/y.h": '/* was:\n#include "a/x.h"\n*/\n'},
     []),
    ("comment openers inside literals start no comment",
     {"a/x.h": '#include "a/y.h"\n',
      "a/y.h": ('const char* k = "/*";\nchar c = \'"\'; const char* s = "/*";\n'
                'auto r = R"x(a" /* )x";\n#include "a/x.h"\n// */\n')},
     ["a/x <-> a/y"]),
    ("tests, fuzz, bench and build folders are left out",
     {"a/x.h": '#include "tests/t.h"\n', "tests/t.h": '#include "a/x.h"\n',
      "fuzz/f.h": '#include "fuzz/g.h"\n', "fuzz/g.h": '#include "fuzz/f.h"\n',
      "bench/b.cpp": '#include "bench/c.h"\n', "bench/c.h": '#include "bench/b.h"\n', "bench/b.h": "",
      "build-asan/x.h": '#include "build-asan/y.h"\n', "build-asan/y.h": '#include "build-asan/x.h"\n'},
     []),
    ("an include that names no file of the tree",
     {"a/x.h": '#include "gone.h"\n#include <vector>\n', "a/x.cpp": '#include "a/x.h"\n'},
     []),
]


class ModuleCyclesTest(unittest.TestCase):
    def test_cases(self):
        check_cases(self, "module_cycles.py", CASES)

    def test_not_a_folder(self):
        check_refuses_a_missing_folder(self, "module_cycles.py")


if __name__ == "__main__":
    unittest.main()
