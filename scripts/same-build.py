#!/usr/bin/env python3
"""Checks that two configured copies of the source tree build the program the
same way: the same sources in the same targets, with the same flags, once the
two source and build folders are written alike.

Usage: same-build.py SOURCE BUILD OTHER_SOURCE OTHER_BUILD
(a BUILD given relative is taken inside its SOURCE). Exit 0 when they agree,
1 with the differences listed, 2 when a compile database cannot be read.
"""
import json
import os
import re
import shlex
import sys

# The program's own targets; tests and benchmarks may differ between checkouts.
TARGETS = ("CMakeFiles/zov_engine.dir/", "CMakeFiles/zov_ui.dir/", "CMakeFiles/zov_program.dir/",
           "CMakeFiles/zov.dir/")


def normalise(token, source, build):
    # The build folder may lie inside the source folder: replace it first.
    for root, name in ((build, "<build>"), (source, "<source>")):
        for spelled in (root, os.path.realpath(root)):
            token = re.sub(re.escape(spelled) + r"(?=/|$)", name, token)
    return token


def read(source, build):
    build = build if os.path.isabs(build) else os.path.join(source, build)
    path = os.path.join(build, "compile_commands.json")
    try:
        with open(path, encoding="utf-8") as f:
            entries = json.load(f)
    except (OSError, ValueError) as e:
        print(f"same-build: cannot read {path}: {e}", file=sys.stderr)
        sys.exit(2)
    commands = {}
    for e in entries:
        words = shlex.split(e["command"]) if "command" in e else list(e["arguments"])
        words = [normalise(w, source, build) for w in words]
        output = words[words.index("-o") + 1] if "-o" in words else normalise(e["file"], source, build)
        if not output.startswith(TARGETS):
            continue
        commands[output] = " ".join(words)
    return commands


def main():
    if len(sys.argv) != 5:
        print(__doc__, file=sys.stderr)
        return 2
    first = read(sys.argv[1], sys.argv[2])
    second = read(sys.argv[3], sys.argv[4])
    problems = []
    for output in sorted(first.keys() | second.keys()):
        a, b = first.get(output), second.get(output)
        if a is None or b is None:
            problems.append(f"{output}: only in the {'second' if a is None else 'first'} build")
        elif a != b:
            problems.append(f"{output}:\n  first:  {a}\n  second: {b}")
    if not first:
        problems.append("no program sources in the first build")
    for p in problems[:10]:
        print("same-build: " + p, file=sys.stderr)
    if len(problems) > 10:
        print(f"same-build: and {len(problems) - 10} more", file=sys.stderr)
    if problems:
        return 1
    print(f"same-build: {len(first)} program sources built alike")
    return 0


if __name__ == "__main__":
    sys.exit(main())
