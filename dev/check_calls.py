#!/usr/bin/env python3
"""Fails when an object calls up the floors without a contract.

The include check (check_layers.py) sees what a file includes; this one sees what its object
links against. A function or global an object uses but no object of its own floor or a lower
one defines is a call that runs up the floors. That is allowed only through a services header:
the name must be declared in a `services/` header of a folder on the caller's floor or below
(core/services/, output/services/, ...), which is how a lower floor states what it asks of the
floors above it.

Usage: check_calls.py SOURCE_ROOT OBJECT_ROOT [NM]
OBJECT_ROOT is searched for `*.o` files; an object's source path is the part of its path after
the first `<target>.dir/` folder (CMake's layout), so `CMakeFiles/kwlib.dir/ui/x.cpp.o` is
`ui/x.cpp`. Objects outside the floor folders are not checked.
"""
import concurrent.futures
import os
import re
import subprocess
import sys

FLOORS = {"platform": 0, "core": 1, "ui": 2, "output": 3, "tools": 3, "editing": 3,
          "exchange": 3, "reports": 3, "media": 3, "shell": 4}
DEFINED = set("TDBRVWGSCuiv")  # nm letters of an external definition (C: common)
WORD = re.compile(r"[A-Za-z_]\w*")


def source_of(obj_path):
    parts = obj_path.replace(os.sep, "/").split("/")
    for i, p in enumerate(parts):
        if p.endswith(".dir"):
            return "/".join(parts[i + 1:])
    return None


def floor_of(rel):
    top = rel.split("/")[0]
    return FLOORS.get(top)


def base_name(symbol):
    """The unqualified name of a demangled symbol: `ns::Foo(int)` -> `Foo`."""
    s = symbol.split("(")[0]
    s = re.sub(r"<[^<>]*>", "", s)  # template arguments
    return s.split("::")[-1].strip()


def read_symbols(nm, obj):
    out = subprocess.run([nm, "-C", obj], capture_output=True, text=True, check=True).stdout
    defined, used = set(), set()
    for line in out.splitlines():
        m = re.match(r"^\s*(?:[0-9a-fA-F]+\s+)?([A-Za-z])\s+(.+)$", line)
        if not m:
            continue
        kind, name = m.group(1), m.group(2)
        if kind == "U":
            used.add(name)
        elif kind in DEFINED:
            defined.add(name)
    return defined, used


def contracts(root):
    """Names declared in services headers, by the floor of the folder that owns them."""
    names = {}
    for top, floor in FLOORS.items():
        folder = os.path.join(root, top, "services")
        if not os.path.isdir(folder):
            continue
        for name in sorted(os.listdir(folder)):
            if name.endswith(".h"):
                with open(os.path.join(folder, name), encoding="latin-1") as f:
                    text = re.sub(r"//[^\n]*", "", f.read())
                for word in WORD.findall(text):
                    names[word] = min(floor, names.get(word, floor))
    return names


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    root, obj_root = sys.argv[1], sys.argv[2]
    nm = sys.argv[3] if len(sys.argv) > 3 else "nm"
    objects = []
    for dirpath, _, names in os.walk(obj_root):
        for name in sorted(names):
            if name.endswith(".o"):
                path = os.path.join(dirpath, name)
                rel = source_of(os.path.relpath(path, obj_root))
                if rel and floor_of(rel) is not None:
                    objects.append((rel, path))
    if not objects:
        print(f"no objects of the floor folders below {obj_root}")
        return 2

    lowest = {}  # symbol -> lowest floor defining it
    uses = []
    with concurrent.futures.ThreadPoolExecutor() as pool:
        read = list(pool.map(lambda o: read_symbols(nm, o[1]), objects))
    for (rel, path), (defined, used) in zip(objects, read):
        floor = floor_of(rel)
        for s in defined:
            lowest[s] = min(floor, lowest.get(s, floor))
        uses.append((rel, floor, used))

    declared = contracts(root)
    errors = []
    for rel, floor, used in uses:
        for s in sorted(used):
            at = lowest.get(s)
            if at is None or at <= floor:
                continue  # the system's libraries, or a floor at or below the caller's
            name = base_name(s)
            if declared.get(name, 99) <= floor:
                continue
            errors.append(f"{rel}: calls {s}, defined on a higher floor, which no services "
                          f"header of its floor declares")
    for e in errors:
        print(e)
    if errors:
        print(f"{len(errors)} call(s) run up the floors without a contract")
        return 1
    print(f"{len(objects)} objects: every call up the floors goes through a services header")
    return 0


if __name__ == "__main__":
    sys.exit(main())
