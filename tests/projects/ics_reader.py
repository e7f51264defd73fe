#!/usr/bin/env python3
"""Reads an iCalendar file with nothing but Python's standard library, as a second reader beside libical.

Usage: ics_reader.py FILE

Unfolds the content lines (a line break followed by a space or a tab), checks that every component ends
where it began, and prints one line per top-level component and per property, tab-separated:

    COMPONENT  <name>                                     a component directly inside VCALENDAR begins
    PROP       <path>  <NAME>  <params hex>  <value hex>  a property; path as VCALENDAR/VEVENT/VALARM

Parameters are printed as written; text values (SUMMARY, DESCRIPTION, LOCATION, COMMENT, UID) are
unescaped first (backslash-n as a line break, backslash before a comma, semicolon or backslash dropped);
every other value as written. Hex is of the UTF-8 bytes, so that no value can break the output's lines.
Exits 1 with a message on stderr when the file is not a well-formed iCalendar file.
"""

import sys

TEXT_PROPERTIES = {"SUMMARY", "DESCRIPTION", "LOCATION", "COMMENT", "UID"}


def unfold(data):
    lines = []
    for raw in data.split(b"\n"):
        if raw.endswith(b"\r"):
            raw = raw[:-1]
        if raw[:1] in (b" ", b"\t") and lines:
            lines[-1] += raw[1:]
        else:
            lines.append(raw)
    # Bytes are joined before decoding: a fold may fall inside a character.
    return [line.decode("utf-8") for line in lines if line]


def split_line(line):
    """Name, parameters and value: the value begins at the first colon outside double quotes."""
    quoted = False
    for i, ch in enumerate(line):
        if ch == '"':
            quoted = not quoted
        elif ch == ":" and not quoted:
            head, value = line[:i], line[i + 1:]
            name, _, params = head.partition(";")
            return name.upper(), params, value
    raise ValueError("no value in line: " + line)


def unescape(value):
    out, i = [], 0
    while i < len(value):
        ch = value[i]
        if ch == "\\" and i + 1 < len(value):
            nxt = value[i + 1]
            out.append("\n" if nxt in "nN" else nxt)
            i += 2
        else:
            out.append(ch)
            i += 1
    return "".join(out)


def hexed(text):
    return text.encode("utf-8").hex()


def read(path):
    with open(path, "rb") as f:
        lines = unfold(f.read())
    out, stack = [], []
    for line in lines:
        name, params, value = split_line(line)
        if name == "BEGIN":
            stack.append(value.upper())
            if len(stack) == 2:
                out.append("COMPONENT\t" + stack[-1])
        elif name == "END":
            if not stack or stack[-1] != value.upper():
                raise ValueError("END:" + value + " does not close " + ("/".join(stack) or "anything"))
            stack.pop()
        else:
            if not stack:
                raise ValueError("property outside the calendar: " + name)
            if name in TEXT_PROPERTIES:
                value = unescape(value)
            out.append("\t".join(["PROP", "/".join(stack), name, hexed(params), hexed(value)]))
    if stack:
        raise ValueError("not closed: " + "/".join(stack))
    if not out or not lines[0].upper().startswith("BEGIN:VCALENDAR"):
        raise ValueError("not a calendar")
    return out


def main():
    try:
        for line in read(sys.argv[1]):
            print(line)
    except (ValueError, UnicodeDecodeError, OSError) as error:
        print("ics_reader: " + str(error), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
