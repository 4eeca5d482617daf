#!/usr/bin/env python3
"""Fails when an include points up the floors or closes a loop between folders.

The folders are floors: platform/ -> core/ -> ui/ -> output/ tools/ editing/ exchange/ reports/
media/ -> shell/. A file may include its own folder and the floors below it; the feature folders
of one floor may use each other, but no loop of includes may run between folders. tests/<folder>
is on its folder's floor. cairo, fontconfig, FreeType, Xlib and GStreamer stay inside platform/: only its
.cpp files and its internal headers include them, and no file outside platform/ (but its own
tests and the benchmarks) includes an internal header. Usage: check_layers.py [source root]
"""
import os
import re
import sys

FLOORS = {"resources": 0, "platform": 0, "core": 1, "ui": 2, "output": 3, "tools": 3,
          "editing": 3, "exchange": 3, "reports": 3, "media": 3, "shell": 4}
TOP = 5  # tests/ outside a floor's folder, bench/
HIDDEN = re.compile(r"#\s*include\s*<(cairo|X11/|fontconfig/|ft2build\.h|freetype|gst/|glib)")
QUOTED = re.compile(r'#\s*include\s*"([^"]+)"')
SCANNED = ("platform", "core", "ui", "output", "tools", "editing", "exchange", "reports",
           "media", "shell", "tests", "bench")


def folder_of(rel):
    """The floor folder a file or include path belongs to, or None."""
    parts = rel.split("/")
    if parts[0] == "tests":
        parts = parts[1:]
        if parts[0] == "core_alone":  # the fakes the core-only tests link stand on core's floor
            parts[0] = "core"
    return parts[0] if len(parts) > 1 and parts[0] in FLOORS else None


def floor_of(rel):
    f = folder_of(rel)
    return FLOORS[f] if f else TOP


def sources(root):
    for top in SCANNED:
        for dirpath, _, names in os.walk(os.path.join(root, top)):
            for name in sorted(names):
                if name.endswith((".h", ".cpp")):
                    path = os.path.join(dirpath, name)
                    yield os.path.relpath(path, root).replace(os.sep, "/"), path


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    errors = []
    includes = {}  # file -> [(line number, included path)]
    hidden = {}  # file -> first line number including a hidden library
    for rel, path in sources(root):
        with open(path, encoding="latin-1") as f:
            for n, line in enumerate(f, 1):
                m = QUOTED.match(line.strip())
                if m:
                    includes.setdefault(rel, []).append((n, m.group(1)))
                elif HIDDEN.match(line.strip()):
                    hidden.setdefault(rel, n)

    # Platform headers that show a hidden library, directly or through another such header.
    internal = {rel for rel in hidden if rel.startswith("platform/") and rel.endswith(".h")}
    grew = True
    while grew:
        grew = False
        for rel, incs in includes.items():
            if rel.startswith("platform/") and rel.endswith(".h") and rel not in internal:
                if any(inc in internal for _, inc in incs):
                    internal.add(rel)
                    grew = True

    def may_see_platform_inside(rel):
        return rel.startswith(("platform/", "tests/platform/", "bench/"))

    for rel, n in hidden.items():
        if not may_see_platform_inside(rel):
            errors.append(f"{rel}:{n}: includes a library the platform layer keeps to itself")
        elif rel.startswith("platform/") and rel.endswith(".h") and not rel.endswith(
                ("_internal.h", "_x11.h", "_surface.h")):
            errors.append(f"{rel}:{n}: a platform header other than an internal one "
                          "(*_internal.h, *_x11.h, *_surface.h) includes a hidden library")

    edges = {}  # folder -> {folder: (file, line)}
    for rel, incs in includes.items():
        here = folder_of(rel)
        for n, inc in incs:
            there = folder_of(inc)
            if there is None:
                continue
            if inc in internal and not may_see_platform_inside(rel):
                errors.append(f"{rel}:{n}: includes the platform-internal header {inc}")
            if floor_of(inc) > floor_of(rel):
                errors.append(f"{rel}:{n}: includes {inc}, a floor above {here or rel}")
            if here and there != here:
                edges.setdefault(here, {}).setdefault(there, (rel, n))

    # A loop between folders: a folder reaching itself through the folders it includes.
    def find_loop(start):
        stack = [(start, [start])]
        seen = set()
        while stack:
            node, path = stack.pop()
            for nxt in edges.get(node, {}):
                if nxt == start:
                    return path + [start]
                if nxt not in seen:
                    seen.add(nxt)
                    stack.append((nxt, path + [nxt]))
        return None

    reported = set()
    for folder in sorted(edges):
        loop = find_loop(folder)
        if loop and frozenset(loop) not in reported:
            reported.add(frozenset(loop))
            steps = [f"{a} -> {b} ({edges[a][b][0]}:{edges[a][b][1]})"
                     for a, b in zip(loop, loop[1:])]
            errors.append("folders include each other in a loop: " + ", ".join(steps))

    for e in errors:
        print(e)
    if errors:
        print(f"{len(errors)} include(s) break the floors (see docs/architecture.md)")
        return 1
    print("includes point down the floors; no loop between folders")
    return 0


if __name__ == "__main__":
    sys.exit(main())
