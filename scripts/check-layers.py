#!/usr/bin/env python3
"""Checks the layering of the source tree.

Fails (exit 1) when
- the folders of src/ include each other in a cycle (a folder is a first-level folder of
  src/, except that each folder of src/platform counts on its own);
- anything outside src/gui and app/gui includes a header of gui/ (the engine and the
  command-line program never know the windows);
- src/base includes anything of ours.
Prints the folder graph with --graph.
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SRC = os.path.join(ROOT, "src")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
SOURCE_EXT = (".h", ".hpp", ".cpp", ".cc")


def folder_of(path):
    """The layer a path under src/ (or an include path) belongs to, or None."""
    parts = path.replace("\\", "/").split("/")
    if len(parts) < 2:
        return None
    if parts[0] == "platform" and len(parts) >= 3:
        return "platform/" + parts[1]
    return parts[0]


def own_folders():
    names = set()
    for entry in os.listdir(SRC):
        full = os.path.join(SRC, entry)
        if not os.path.isdir(full):
            continue
        if entry == "platform":
            names.update("platform/" + e for e in os.listdir(full)
                         if os.path.isdir(os.path.join(full, e)))
        else:
            names.add(entry)
    return names


def sources(top):
    for base, _, files in os.walk(top):
        for name in files:
            if name.endswith(SOURCE_EXT):
                yield os.path.join(base, name)


def includes(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return INCLUDE.findall(f.read())


def find_cycle(graph):
    """One cycle of the graph as a list of nodes, or None."""
    state = {}
    stack = []

    def visit(node):
        state[node] = 1
        stack.append(node)
        for nxt in sorted(graph.get(node, ())):
            if state.get(nxt) == 1:
                return stack[stack.index(nxt):] + [nxt]
            if state.get(nxt) is None:
                found = visit(nxt)
                if found:
                    return found
        stack.pop()
        state[node] = 2
        return None

    for node in sorted(graph):
        if state.get(node) is None:
            found = visit(node)
            if found:
                return found
    return None


def main():
    folders = own_folders()
    graph = {f: set() for f in folders}
    problems = []
    for path in sources(SRC):
        rel = os.path.relpath(path, SRC)
        here = folder_of(rel)
        for inc in includes(path):
            there = folder_of(inc)
            if there not in folders:
                continue
            if here == "base" and inc.split("/")[0] != "base":
                problems.append(f"src/{rel}: base includes \"{inc}\"; base includes nothing of ours")
            if there == "gui" and here != "gui":
                problems.append(f"src/{rel}: includes \"{inc}\"; only the windows include gui/")
            if there != here:
                graph[here].add(there)
    for top in ("app/omm", "tools"):
        for path in sources(os.path.join(ROOT, top)):
            for inc in includes(path):
                if inc.startswith("gui/"):
                    problems.append(f"{os.path.relpath(path, ROOT)}: includes \"{inc}\"; "
                                    "only the windows include gui/")
    cycle = find_cycle(graph)
    if cycle:
        problems.append("the folders of src/ include each other in a cycle: " + " -> ".join(cycle))
    if "--graph" in sys.argv:
        for node in sorted(graph):
            print(f"{node}: {' '.join(sorted(graph[node]))}")
    for p in problems:
        print("check-layers: " + p, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
