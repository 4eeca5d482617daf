#!/usr/bin/env python3
"""Shows that check_calls.py catches a call up the floors: a scratch core object calls a function
that only a shell object defines, which fails until a core services header declares it.
Usage: check_calls_selftest.py [C++ compiler]"""
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def run_check(src, objs):
    r = subprocess.run([sys.executable, os.path.join(HERE, "check_calls.py"), src, objs],
                       capture_output=True, text=True)
    return r.returncode, r.stdout


def main():
    cxx = sys.argv[1] if len(sys.argv) > 1 else "c++"
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "src")
        objs = os.path.join(tmp, "build", "CMakeFiles", "scratch.dir")
        files = {"core/low.cpp": "int ShellAnswer();\nint CoreAsk() { return ShellAnswer(); }\n",
                 "shell/high.cpp": "int ShellAnswer() { return 42; }\n"}
        for rel, text in files.items():
            os.makedirs(os.path.join(src, os.path.dirname(rel)), exist_ok=True)
            os.makedirs(os.path.join(objs, os.path.dirname(rel)), exist_ok=True)
            with open(os.path.join(src, rel), "w") as f:
                f.write(text)
            subprocess.run([cxx, "-c", os.path.join(src, rel), "-o",
                            os.path.join(objs, rel + ".o")], check=True)
        code, out = run_check(src, os.path.join(tmp, "build"))
        if code != 1 or "core/low.cpp" not in out or "ShellAnswer" not in out:
            print(f"the upward call was not caught (exit {code}):\n{out}")
            return 1
        os.makedirs(os.path.join(src, "core", "services"))
        with open(os.path.join(src, "core", "services", "answers.h"), "w") as f:
            f.write("// What the core asks of the shell.\nint ShellAnswer();\n")
        code, out = run_check(src, os.path.join(tmp, "build"))
        if code != 0:
            print(f"the declared contract was refused (exit {code}):\n{out}")
            return 1
    print("an upward call fails the check until a services header declares it")
    return 0


if __name__ == "__main__":
    sys.exit(main())
