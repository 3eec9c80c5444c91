#!/usr/bin/env python3
"""Checks what ctest will run with: every test has a home of its own below
the build tree's test-home folder (HOME, XDG_CONFIG_HOME, XDG_RUNTIME_DIR and
ZOV_TEST_HOME agree), and every test either holds a "cpus" slot or is one of
the waiting tests that start first (a high COST and no slot); every test
names its COST (1 for those that hold a slot).

usage: check-test-homes.py CTEST BUILD_DIR
"""
import json
import os
import subprocess
import sys


def main():
    ctest, build = sys.argv[1], os.path.realpath(sys.argv[2])
    shown = subprocess.run([ctest, "--test-dir", build, "--show-only=json-v1"],
                           check=True, capture_output=True, text=True).stdout
    tests = json.loads(shown)["tests"]
    root = os.path.join(build, "test-home")
    faults, owners = [], {}
    for test in tests:
        name = test["name"]
        props = {p["name"]: p["value"] for p in test.get("properties", [])}
        env = dict(v.split("=", 1) for v in props.get("ENVIRONMENT", []) if "=" in v)
        home = env.get("HOME")
        if not home or os.path.dirname(os.path.realpath(home)) != root:
            faults.append(f"{name}: no home of its own below {root} (HOME={home})")
        else:
            want = {"XDG_CONFIG_HOME": home + "/.config", "XDG_RUNTIME_DIR": home + "/run"}
            if name != "TestHomes":
                want["ZOV_TEST_HOME"] = home
            for key, value in want.items():
                if env.get(key) != value:
                    faults.append(f"{name}: {key}={env.get(key)}, not {value}")
            if home in owners:
                faults.append(f"{name}: shares its home with {owners[home]}")
            owners[home] = name
        if "COST" not in props:
            faults.append(f"{name}: no COST (its place in ctest's order)")
        slots = props.get("RESOURCE_GROUPS")
        if not slots and not props.get("COST"):
            faults.append(f"{name}: neither holds a slot nor starts first")
    if not tests:
        faults.append("no tests found")
    for fault in faults[:50]:
        print(fault)
    if faults:
        print(f"{len(faults)} faults in {len(tests)} tests")
        return 1
    print(f"{len(tests)} tests, each with a home of its own")
    return 0


if __name__ == "__main__":
    sys.exit(main())
