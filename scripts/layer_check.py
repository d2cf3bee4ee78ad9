#!/usr/bin/env python3
"""Checks that the project's layers include only what lies below them.

Each #include of a project file ("..." looked up beside the including file, then from the
root; <...> when it names a file of the tree) is judged by the top folder of both files:

  platform/  includes only platform/
  loader/    includes only loader/ and platform/
  present/   includes only present/ and platform/
  viewer/    includes nothing from present/, shell/ or tools/
  shell/     includes nothing from viewer/ or tools/
  tools/     may include anything

Within platform/, the backends (terminal*, spooler*, dos_*, headless* and web_*: the device behind
the services and what decides how it starts a program) include no service header: video.h,
console.h, keyboard.h, files.h, farheap.h, printer.h or process.h. No platform/ file names
our viewer or the DOS program it stands in for (the word txtview in any letter case, comments
included): which program runs instead of which is the shell's to say. The headers of the
libraries loaded at run time (<cups/...>; <term.h> and the other ncurses headers;
<ansilove.h>) stay in the one file that loads each library, so nothing else can call it and
link it.

Commented-out includes count for nothing. tests/, fuzz/, bench/ and build* folders are left
out, as module_cycles.py leaves them out.

Prints one line per finding, "FILE:LINE: what: rule", sorted. Exit code 1 if there is a
finding, 0 (and no output) if there is none, 2 for a wrong command line.

Usage: layer_check.py [ROOT]   (ROOT defaults to the repository this script is in)
"""
import fnmatch
import re
import sys
from pathlib import Path, PurePosixPath

# The comment stripping and the files walked are module_cycles.py's; the source tree gets no
# compiled copy of it.
sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parent))
from module_cycles import source_files, without_comments, left_out, tree_root  # noqa: E402

INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*([<"])([^>"\n]+)[>"]', re.MULTILINE)

# Including layer -> (the layers it may include, the rule).
LAYERS = {
    "platform": ({"platform"}, "platform/ includes only platform/"),
    "loader": ({"loader", "platform"}, "loader/ includes only loader/ and platform/"),
    "present": ({"present", "platform"}, "present/ includes only present/ and platform/"),
}
# Including layer -> (the layers it may not include, the rule).
FORBIDDEN = {
    "viewer": ({"present", "shell", "tools"}, "viewer/ includes nothing from present/, shell/ or tools/"),
    "shell": ({"viewer", "tools"}, "shell/ includes nothing from viewer/ or tools/"),
}

BACKEND_FILES = ["platform/terminal*", "platform/spooler*", "platform/dos_*", "platform/headless*", "platform/web_*"]
SERVICE_HEADERS = {f"platform/{name}.h" for name in
                   ("video", "console", "keyboard", "files", "farheap", "printer", "process")}
BACKEND_RULE = "a backend includes no service header"

OWN_PROGRAM = re.compile(r"txtview", re.IGNORECASE)
OWN_PROGRAM_RULE = "the platform names no program of ours; the shell hands it what to run"

# A foreign library's headers -> the one file that may include them.
FOREIGN_HEADERS = [
    (re.compile(r"^cups/"), "platform/spooler_cups.cpp"),
    (re.compile(r"^(term\.h|curses\.h|ncurses\.h|termcap\.h|unctrl\.h|ncursesw?/)"), "platform/terminal_terminfo.cpp"),
    (re.compile(r"^ansilove\.h$"), "tools/screen/screen_png.cpp"),
]


def layer_of(path):
    parts = PurePosixPath(path).parts
    return parts[0] if len(parts) > 1 else ""


def is_backend_file(path):
    return any(fnmatch.fnmatchcase(path, pattern) for pattern in BACKEND_FILES)


def resolve(root, including, name, quoted):
    """The tree-relative path an include names, or None for a file from outside the tree."""
    candidates = [PurePosixPath(including).parent / name] if quoted else []
    candidates.append(PurePosixPath(name))
    for candidate in candidates:
        normal = PurePosixPath(*[part for part in candidate.parts if part != "."])
        if ".." not in normal.parts and (root / normal).is_file():
            return normal.as_posix()
    # A quoted name that is nowhere still says which layer it means.
    return PurePosixPath(name).as_posix() if quoted else None


def include_findings(root, path, text):
    """(file, line, finding) for each include of `path` that breaks a rule."""
    findings = []
    for match in INCLUDE.finditer(without_comments(text)):
        line = text.count("\n", 0, match.start()) + 1
        quoted = match.group(1) == '"'
        name = match.group(2).strip()
        shown = f'"{name}"' if quoted else f"<{name}>"
        where = f"{path}:{line}: #include {shown}"
        if not quoted:
            for pattern, owner in FOREIGN_HEADERS:
                if pattern.match(name) and path != owner:
                    findings.append((path, line, f"{where}: {shown} belongs to {owner} alone"))
        target = resolve(root, path, name, quoted)
        if target is None:
            continue
        layer, target_layer = layer_of(path), layer_of(target)
        if layer in LAYERS and target_layer not in LAYERS[layer][0]:
            findings.append((path, line, f"{where}: {LAYERS[layer][1]}"))
        if layer in FORBIDDEN and target_layer in FORBIDDEN[layer][0]:
            findings.append((path, line, f"{where}: {FORBIDDEN[layer][1]}"))
        if is_backend_file(path) and target in SERVICE_HEADERS:
            findings.append((path, line, f"{where}: {BACKEND_RULE}"))
    return findings


def own_program_findings(root):
    """(file, line, finding) for every line of every file under platform/, sources or not,
    that names our viewer."""
    findings = []
    platform = root / "platform"
    if not platform.is_dir():
        return findings
    for file in sorted(platform.rglob("*")):
        relative = file.relative_to(root)
        if not file.is_file() or any(left_out(part) for part in relative.parts[:-1]):
            continue
        text = file.read_text(encoding="utf-8", errors="replace")
        for number, line in enumerate(text.splitlines(), start=1):
            for match in OWN_PROGRAM.finditer(line):
                findings.append((relative.as_posix(), number,
                                 f'{relative.as_posix()}:{number}: names "{match.group(0)}": {OWN_PROGRAM_RULE}'))
    return findings


def findings_in(root):
    """Every finding's line, in file and line order."""
    findings = []
    for path in source_files(root):
        text = (root / path).read_text(encoding="utf-8", errors="replace")
        findings.extend(include_findings(root, path.as_posix(), text))
    findings.extend(own_program_findings(root))
    return [text for _, _, text in sorted(set(findings))]


def main(argv):
    root = tree_root(argv, __doc__.strip().splitlines()[-1])
    if root is None:
        return 2
    findings = findings_in(root)
    for line in findings:
        print(line)
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
