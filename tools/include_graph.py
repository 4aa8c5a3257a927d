#!/usr/bin/env python3
"""The include graph between the source folders: folder A -> B when a file of A includes
"B/...". Prints each folder with the folders it includes; exits 1, naming the folders and one
include of each edge, when the folders include one another in a cycle, since an include
never runs upward through the layers and two folders that include each other have no order.

usage: include_graph.py SOURCE_DIR [--allow A/B ...] [FOLDER ...]
  FOLDER: the folders to look at, every subsystem of the top CMakeLists.txt by default;
  --allow A/B: the edge A -> B is shown but left out of the cycle search (a cycle known and
  named where the check is registered, so that any other stops the build's tests).
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^/"]+)/[^"]+"', re.M)
SOURCES = ('.h', '.cpp')


def subsystems(root):
    """The folders the top CMakeLists.txt adds as subsystems, in its order."""
    with open(os.path.join(root, 'CMakeLists.txt'), encoding='utf-8') as f:
        m = re.search(r'set\(SUBSYSTEMS ([^)]*)\)', f.read())
    return m.group(1).split() if m else []


def graph(root, folders):
    """For each folder, the folders it includes, each with a file and include that shows it."""
    edges = {f: {} for f in folders}
    for folder in folders:
        for dirpath, _, files in os.walk(os.path.join(root, folder)):
            for name in sorted(files):
                if not name.endswith(SOURCES):
                    continue
                path = os.path.join(dirpath, name)
                with open(path, encoding='utf-8', errors='replace') as f:
                    text = f.read()
                for target in INCLUDE.findall(text):
                    if target != folder and target in edges:
                        edges[folder].setdefault(target, os.path.relpath(path, root))
    return edges


def cycles(edges):
    """The strongly connected parts of more than one folder (Tarjan), each sorted."""
    index, low, stack, on, found = {}, {}, [], set(), []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on.add(v)
        for w in edges[v]:
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            part = []
            while True:
                w = stack.pop()
                on.discard(w)
                part.append(w)
                if w == v:
                    break
            if len(part) > 1:
                found.append(sorted(part))

    for v in edges:
        if v not in index:
            visit(v)
    return found


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    root = argv[1]
    allowed, folders, rest = set(), [], argv[2:]
    while rest:
        arg = rest.pop(0)
        if arg == '--allow' and rest:
            allowed.add(tuple(rest.pop(0).split('/', 1)))
        else:
            folders.append(arg)
    folders = folders or subsystems(root)
    edges = graph(root, folders)
    for folder in folders:
        print(f'{folder} -> {", ".join(sorted(edges[folder])) or "(none)"}')
    searched = {a: {b: f for b, f in bs.items() if (a, b) not in allowed} for a, bs in edges.items()}
    for a, b in sorted(allowed):
        if b not in edges.get(a, {}):
            print(f'{a} -> {b} is allowed but no longer there: take it out of the check',
                  file=sys.stderr)
            return 1
    bad = cycles(searched)
    for part in bad:
        print(f'include cycle between {", ".join(part)}:', file=sys.stderr)
        for a in part:
            for b in sorted(searched[a]):
                if b in part:
                    print(f'  {a} -> {b} ({edges[a][b]})', file=sys.stderr)
    return 1 if bad else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
