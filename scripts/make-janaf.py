#!/usr/bin/env python3
"""Writes the JANAF procedure's data file from a NASA-7 species file (YAML).

usage: make-janaf.py nasa7-gas.yaml JANAF.DLP

Record (149 bytes): name as a length byte and 20 characters, lowest and
highest temperature, the seven coefficients used from 1000 K up, the seven
used below; the file ends with the int32 offset of the first record. A
species fitted over one range uses its one set for both.

The YAML is read line by line on purpose: a YAML 1.1 reader turns the
species name NO into false."""
import re
import struct
import sys


def species(lines):
    current = None
    data_rows = None
    pending = ""
    for line in lines:
        m = re.match(r"^- name: (.*)$", line)
        if m:
            if current:
                yield current
            name = m.group(1).strip()
            if len(name) >= 2 and name[0] == name[-1] and name[0] in "'\"":
                name = name[1:-1]
            current = {"name": name, "ranges": None, "data": []}
            data_rows = None
            continue
        if current is None:
            continue
        m = re.match(r"^\s+temperature-ranges: \[(.*)\]", line)
        if m:
            current["ranges"] = [float(v) for v in m.group(1).split(",")]
            continue
        if re.match(r"^\s+data:\s*$", line):
            data_rows = current["data"]
            continue
        if data_rows is not None:
            stripped = line.strip()
            if stripped.startswith("- ["):
                pending = stripped[3:]
            elif pending:
                pending += " " + stripped
            else:
                data_rows = None
                continue
            if pending.endswith("]"):
                data_rows.append([float(v) for v in pending[:-1].split(",")])
                pending = ""
    if current:
        yield current


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    with open(sys.argv[1], encoding="utf-8") as f:
        lines = f.read().splitlines()
    records = []
    for s in species(lines):
        name = s["name"].encode("latin-1", "replace")
        if len(name) > 20 or not s["ranges"] or not s["data"] or any(len(r) != 7 for r in s["data"]):
            continue
        low = s["data"][0]
        high = s["data"][1] if len(s["data"]) > 1 else low
        record = struct.pack("<B20s2d7d7d", len(name), name, s["ranges"][0], s["ranges"][-1], *high, *low)
        assert len(record) == 149
        records.append(record)
    with open(sys.argv[2], "wb") as f:
        f.write(b"".join(records))
        f.write(struct.pack("<i", 0))
    print(f"{len(records)} species")


if __name__ == "__main__":
    main()
