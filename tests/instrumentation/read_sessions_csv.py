#!/usr/bin/env python3
"""Reads a recording-sessions CSV with Python's csv module and checks its shape.

Arguments: the file, the instrument count, the cue count, then the expected texts (title line fields,
cells) as name=value pairs "line,field=text". Exits 0 when every check holds, else prints why and
exits 1.
"""
import csv
import sys


def main():
    path, instruments, cues = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    with open(path, newline="", encoding="utf-8") as f:
        data = f.read()
    problems = []
    if data.count("\n") != data.count("\r\n"):
        problems.append("a line does not end in CRLF")
    with open(path, newline="", encoding="utf-8") as f:
        rows = list(csv.reader(f))
    if len(rows) != 4 * (instruments + 2):
        problems.append(f"{len(rows)} lines, not {4 * (instruments + 2)}")
    for s in range(4):
        base = s * (instruments + 2)
        if base < len(rows) and len(rows[base]) != max(cues, 2):
            problems.append(f"title line of session {s} has {len(rows[base])} fields")
        for line in range(base + 1, base + instruments + 2):
            if line < len(rows) and len(rows[line]) != cues:
                problems.append(f"line {line} has {len(rows[line])} fields, not {cues}")
    for pair in sys.argv[4:]:
        where, expected = pair.split("=", 1)
        line, field = (int(x) for x in where.split(","))
        got = rows[line][field] if line < len(rows) and field < len(rows[line]) else None
        if got != expected:
            problems.append(f"line {line} field {field}: {got!r}, not {expected!r}")
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
