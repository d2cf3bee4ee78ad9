#!/usr/bin/env python3
"""scripts/layer_check.py run on small source trees made for each case: what it prints and
its exit code. Each rule gets a tree that breaks it, beside includes it allows."""
import unittest

from tree_check_cases import check_cases, check_refuses_a_missing_folder

PLATFORM_ONLY = "platform/ includes only platform/"
BACKEND = "a backend includes no service header"
OWN_PROGRAM = "the platform names no program of ours; the shell hands it what to run"
LOADER = "loader/ includes only loader/ and platform/"
PRESENT = "present/ includes only present/ and platform/"
VIEWER = "viewer/ includes nothing from present/, shell/ or tools/"
SHELL = "shell/ includes nothing from viewer/ or tools/"

# Headers every case may include; each layer's own are made by the case that needs them.
BASE = {
    "platform/video.h": "", "platform/console.h": "", "platform/files.h": "", "platform/process.h": "",
    "platform/backend_table.h": "", "loader/bload.h": "", "present/markup.h": "", "viewer/vlib.h": "",
    "shell/startup.h": "", "tools/kit.h": "",
}

# name, files of the tree (added to BASE), the lines expected (no lines: exit 0).
CASES = [
    ("every layer including what it may",
     {"platform/console.cpp": '#include "platform/console.h"\n#include "platform/video.h"\n#include <vector>\n',
      "platform/terminal_backend.cpp": '#include "platform/backend_table.h"\n#include "terminal.h"\n',
      "platform/terminal.h": "",
      "loader/bload.cpp": '#include "loader/bload.h"\n#include "platform/files.h"\n',
      "present/markup.cpp": '#include "present/markup.h"\n#include "platform/console.h"\n',
      "viewer/vlib.cpp": '#include "viewer/vlib.h"\n#include "loader/bload.h"\n#include "platform/files.h"\n',
      "shell/startup.cpp": ('#include "shell/startup.h"\n#include "present/markup.h"\n#include "loader/bload.h"\n'
                            '#include "platform/process.h"\n'),
      "shell/menu.cpp": 'const char* kViewer = "TXTVIEW.EXE";  // the shell may name it\n',
      "tools/kit.cpp": '#include "shell/startup.h"\n#include "viewer/vlib.h"\n#include "present/markup.h"\n',
      "tests/t.cpp": '#include "tools/kit.h"\n',
      "platform/spooler_cups.cpp": "#include <cups/cups.h>\n",
      "platform/terminal_terminfo.cpp": "#include <term.h>\n"},
     []),
    ("platform reaching up, quoted or angled",
     {"platform/video.cpp": '#include "platform/video.h"\n#include "loader/bload.h"\n',
      "platform/pc_glyphs.cpp": '\n#include <shell/startup.h>\n',
      "platform/gone.cpp": '#include "present/not_there.h"\n'},
     [f'platform/gone.cpp:1: #include "present/not_there.h": {PLATFORM_ONLY}',
      f"platform/pc_glyphs.cpp:2: #include <shell/startup.h>: {PLATFORM_ONLY}",
      f'platform/video.cpp:2: #include "loader/bload.h": {PLATFORM_ONLY}']),
    ("a backend including a service header, the header found beside it or from the root",
     {"platform/terminal_backend.cpp": '#include "platform/backend_table.h"\n#include "platform/files.h"\n',
      "platform/spooler.h": '#include "process.h"\n',
      "platform/dos_host.cpp": '#include "platform/video.h"\n',
      "platform/headless.cpp": '#include "platform/console.h"\n',
      "platform/web_backend.cpp": '#include "platform/keyboard.h"\n',
      "platform/printer.cpp": '#include "platform/process.h"\n'},
     [f'platform/dos_host.cpp:1: #include "platform/video.h": {BACKEND}',
      f'platform/headless.cpp:1: #include "platform/console.h": {BACKEND}',
      f'platform/spooler.h:1: #include "process.h": {BACKEND}',
      f'platform/terminal_backend.cpp:2: #include "platform/files.h": {BACKEND}',
      f'platform/web_backend.cpp:1: #include "platform/keyboard.h": {BACKEND}']),
    ("the platform naming our viewer, in code, comments or any file",
     {"platform/terminal_dos.cpp": 'int x;\nconst char* k = "TXTVIEW.EXE";\n',
      "platform/process.h": "// hands over to our txtview\n",
      "platform/CMakeLists.txt": "# TxtView\n",
      "viewer/main.cpp": '// txtview itself\n'},
     [f'platform/CMakeLists.txt:1: names "TxtView": {OWN_PROGRAM}',
      f'platform/process.h:1: names "txtview": {OWN_PROGRAM}',
      f'platform/terminal_dos.cpp:2: names "TXTVIEW": {OWN_PROGRAM}']),
    ("loader and present each keep to themselves and the platform",
     {"loader/lzh.cpp": '#include "loader/bload.h"\n#include "present/markup.h"\n',
      "present/page.cpp": '#include "loader/bload.h"\n#include "shell/startup.h"\n'},
     [f'loader/lzh.cpp:2: #include "present/markup.h": {LOADER}',
      f'present/page.cpp:1: #include "loader/bload.h": {PRESENT}',
      f'present/page.cpp:2: #include "shell/startup.h": {PRESENT}']),
    ("the viewer and the shell stay out of each other and of the kit",
     {"viewer/txtview.cpp": ('#include "present/markup.h"\n#include "shell/startup.h"\n#include "tools/kit.h"\n'
                             '#include "loader/bload.h"\n'),
      "shell/menu.cpp": '#include "viewer/vlib.h"\n#include "tools/kit.h"\n#include "present/markup.h"\n'},
     [f'shell/menu.cpp:1: #include "viewer/vlib.h": {SHELL}',
      f'shell/menu.cpp:2: #include "tools/kit.h": {SHELL}',
      f'viewer/txtview.cpp:1: #include "present/markup.h": {VIEWER}',
      f'viewer/txtview.cpp:2: #include "shell/startup.h": {VIEWER}',
      f'viewer/txtview.cpp:3: #include "tools/kit.h": {VIEWER}']),
    ("a foreign library's header outside its one file",
     {"platform/terminal_profile.cpp": "#include <term.h>\n",
      "platform/spooler.cpp": "#include <cups/ipp.h>\n",
      "tools/kit.cpp": "#include <ncursesw/curses.h>\n",
      "tools/screen/screen_ansi_export.cpp": "#include <ansilove.h>\n"},
     ["platform/spooler.cpp:1: #include <cups/ipp.h>: <cups/ipp.h> belongs to platform/spooler_cups.cpp alone",
      "platform/terminal_profile.cpp:1: #include <term.h>: <term.h> belongs to platform/terminal_terminfo.cpp alone",
      "tools/kit.cpp:1: #include <ncursesw/curses.h>: <ncursesw/curses.h> belongs to "
      "platform/terminal_terminfo.cpp alone",
      "tools/screen/screen_ansi_export.cpp:1: #include <ansilove.h>: <ansilove.h> belongs to "
      "tools/screen/screen_png.cpp alone"]),
    ("commented-out includes, and tests, fuzz, bench and build folders, are no findings",
     {"platform/video.cpp": '// #include "shell/startup.h"\n/*\n#include "tools/kit.h"\n*/\n',
      "fuzz/f.cpp": '#include "tools/kit.h"\n', "bench/b.cpp": "#include <term.h>\n",
      "build-asan/platform/x.cpp": '#include "shell/startup.h"\n'},
     []),
]


class LayerCheckTest(unittest.TestCase):
    def test_cases(self):
        check_cases(self, "layer_check.py", CASES, BASE)

    def test_not_a_folder(self):
        check_refuses_a_missing_folder(self, "layer_check.py")


if __name__ == "__main__":
    unittest.main()
