#!/usr/bin/env python3
"""Finds cycles between the project's modules.

A module is a source file together with its header (tools/check_layout.cpp and
tools/check_layout.h are the module tools/check_layout). Module A depends on module B when a
file of A has #include "..." naming a file of B, looked up first beside the including file and
then from the root. tests/, fuzz/, bench/ and build* folders are left out: test code may lean
on anything, and build folders hold copies and generated files.

Prints each cycle (modules that all reach one another) on a line of its own, its modules sorted
and joined by " <-> ". Exit code 1 if there is a cycle, 0 (and no output) if there is none.

Usage: module_cycles.py [ROOT]   (ROOT defaults to the repository this script is in)
"""
import os
import re
import sys
from pathlib import Path

SOURCE_SUFFIXES = {".h", ".hh", ".hpp", ".c", ".cc", ".cpp", ".cxx"}
LEFT_OUT = {"tests", "fuzz", "bench"}
QUOTED_INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*"([^"\n]+)"', re.MULTILINE)


def left_out(folder_name):
    return folder_name in LEFT_OUT or folder_name.startswith("build") or folder_name.startswith(".")


def source_files(root):
    """Every source file under root outside the folders left out, as paths relative to root."""
    found = []
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = sorted(name for name in subfolders if not left_out(name))
        for name in files:
            if Path(name).suffix in SOURCE_SUFFIXES:
                found.append(Path(folder, name).relative_to(root))
    return found


def without_comments(text):
    """The text with its comments blanked out (line ends kept), so that a commented-out
    #include is no dependency. String and character literals, raw ones too, are stepped over
    so that a "/*" inside them starts nothing."""
    out = []
    at = 0
    length = len(text)
    while at < length:
        ch = text[at]
        two = text[at:at + 2]
        if two == "//":
            end = text.find("\n", at)
            end = length if end < 0 else end
            out.append(" ")
            at = end
        elif two == "/*":
            end = text.find("*/", at + 2)
            end = length if end < 0 else end + 2
            out.append("\n" * text.count("\n", at, end) or " ")
            at = end
        elif ch == '"' and raw_string_prefix(text, at):
            close_paren = text.find("(", at)
            delimiter = text[at + 1:close_paren] if close_paren >= 0 else ""
            end = text.find(")" + delimiter + '"', close_paren)
            end = length if close_paren < 0 or end < 0 else end + len(delimiter) + 2
            out.append(text[at:end])
            at = end
        elif ch in "\"'":
            end = at + 1
            while end < length and text[end] != ch and text[end] != "\n":
                end += 2 if text[end] == "\\" else 1
            end = min(end + 1, length)
            out.append(text[at:end])
            at = end
        else:
            out.append(ch)
            at += 1
    return "".join(out)


def raw_string_prefix(text, quote):
    """Whether the quote at `quote` opens a raw string literal (R"...", u8R"..., LR"...)."""
    if quote == 0 or text[quote - 1] != "R":
        return False
    start = quote - 1
    for prefix in ("u8", "u", "U", "L"):
        if text[max(0, start - len(prefix)):start] == prefix:
            start -= len(prefix)
            break
    return start == 0 or not (text[start - 1].isalnum() or text[start - 1] == "_")


def module_of(path):
    return path.with_suffix("").as_posix()


def dependencies(root, files):
    """Module -> set of modules that it includes, itself left out."""
    known = {path.as_posix() for path in files}
    graph = {module_of(path): set() for path in files}
    for path in files:
        module = module_of(path)
        text = without_comments((root / path).read_text(encoding="utf-8", errors="replace"))
        for name in QUOTED_INCLUDE.findall(text):
            for candidate in (path.parent / name, Path(name)):
                resolved = os.path.normpath(candidate.as_posix())
                if resolved in known:
                    target = module_of(Path(resolved))
                    if target != module:
                        graph[module].add(target)
                    break
    return graph


def strongly_connected(graph):
    """The strongly connected components of graph (Tarjan's method, without recursion so that
    a long include chain cannot exhaust Python's stack)."""
    index_of = {}
    low = {}
    on_stack = set()
    stack = []
    components = []
    counter = 0
    for start in sorted(graph):
        if start in index_of:
            continue
        index_of[start] = low[start] = counter
        counter += 1
        stack.append(start)
        on_stack.add(start)
        work = [(start, iter(sorted(graph[start])))]
        while work:
            node, successors = work[-1]
            advanced = False
            for successor in successors:
                if successor not in index_of:
                    index_of[successor] = low[successor] = counter
                    counter += 1
                    stack.append(successor)
                    on_stack.add(successor)
                    work.append((successor, iter(sorted(graph[successor]))))
                    advanced = True
                    break
                if successor in on_stack:
                    low[node] = min(low[node], index_of[successor])
            if advanced:
                continue
            work.pop()
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[node])
            if low[node] == index_of[node]:
                component = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.append(member)
                    if member == node:
                        break
                components.append(component)
    return components


def tree_root(argv, usage):
    """The tree a check reads: ROOT from the command line, else this repository. None (with a
    message) when the command line is wrong."""
    if len(argv) > 2:
        print(usage, file=sys.stderr)
        return None
    root = Path(argv[1]) if len(argv) == 2 else Path(__file__).resolve().parent.parent
    if not root.is_dir():
        print(f"{Path(argv[0]).name}: {root} is not a folder", file=sys.stderr)
        return None
    return root


def main(argv):
    root = tree_root(argv, __doc__.strip().splitlines()[-1])
    if root is None:
        return 2
    graph = dependencies(root, source_files(root))
    cycles = sorted(" <-> ".join(sorted(component))
                    for component in strongly_connected(graph) if len(component) > 1)
    for line in cycles:
        print(line)
    return 1 if cycles else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
