#!/usr/bin/env python3
"""Tavrine documents written and checked with nothing but Python's standard library (plistlib).

An independent writer and reader of the keyed-archive document format, so that the C++ side is tested
against files it did not write itself, and its files against a reader it does not share code with.

    keyed_archive_fixture.py write PATH [--xml] [--mutable]
        writes the fixture document (binary unless --xml; --mutable uses NSMutableArray and
        NSMutableString objects and the module name of another build)
    keyed_archive_fixture.py check PATH
        reads a document Tavrine saved after opening the fixture and compares every key with what
        reading the fixture must give; exit status 0 when equal, 1 with the differences otherwise
"""

import plistlib
import sys

ARRAY_CLASSES = ("NSArray", "NSMutableArray")
STRING_CLASSES = ("NSString", "NSMutableString")


def event(frames, tc, rel, pic, desc, beat, meter, tempo, hit, kind):
    return [frames, tc, rel, pic, desc, beat, meter, tempo, hit, kind]


PICKUP = event("0088680", "01:01:36:00", "-0:04.00", "0", "Pickup Bar", "0.0", "6/8", "120.0", "0", "M")
VERSION_PICKUP = event("0086560", "01:00:06:16", "-0:03.33", "0", "Pickup Bar", "0.0", "3/4", "90.0", "0", "M")


def fixture_values():
    """The twenty keys as stored in the fixture file, including rows that reading repairs or skips."""
    header = ["Éclair — 🎻", "WP 7", "Composer", "Editor", "3", "03/14/2025 09:30", "", "00:59:58;00",
              "0107784", "3", "01:00:00;00", "0107892", "TnYes", "", "", "", ""]
    cue1 = ["0108192", "0108642", "01:00:10;00", "01:00:25;00", "0:15.02", "1M1", "$null", "In", "Out", "BI",
            "note → value\n***\nfree", "0108342", "01:00:15;00", "0:05.01", "Door", "yesSp", "cU", "2"]
    cue2 = ["0110892", "0111642", "01:01:40;00", "01:02:05;00", "0:25.03", "1M2", "", "", "", "", "",
            "0", "", "", "", "noSp", "tS", "2"]
    session = [["1M1", "Violins", "12", "1"], ["1M2", "Violins", "12", "0"]]
    return {
        "fileArray": [header, cue1, cue2],
        "teamArray": [["Ann", "Music editor"], ["Bo", "Orchestrator"]],
        "allQsTsksArray": [["1M1", "Spot", "10", "", "dYes", "03-20-2025 10:00", "cNo", ""],
                           ["1M2", "Spot", "01", "", "dNo", "", "cYes", "03-15-2025 18:45"]],
        "mstrGlblTaskArray": [["Global", "Strings", "", "Stage A", "dYes", "04-02-2025 10:00", "", ""]],
        "justTsksArray": ["Spot"],
        "mvInstArray": [["Violins", "12"]],
        "mainArraysArr": [session, session, session, session],
        "cstmArraysArr": [[list(reversed(session))[0], session[0]], [[]], [[]], [[]]],
        "hasCstmOrderArr": [True, False, False, False],
        "flatCstmHdrArrays": [["1M2 (12)", "1M1 (12)"], [""], [""], [""]],
        "ssnNmeArray": ["Strings", "", "", ""],
        "whichOrderArr": [2, 0, 1, 0],
        "ovrDbSsns": 1,
        "qsEvntsArraysArray": [
            [event("0108192", "01:00:10;00", "0:00.00", "0", "In", "1", "4/4", "", "0", "M"),
             event("0108342", "01:00:15;00", "0:05.01", "2", "Door", "9.00", "4/4", "", "1", "T")],
            [event("0110892", "01:01:40;00", "0:00.00", "0", "", "1", "6/8", "100", "0", "M"),
             event("0111642", "01:02:05;00", "0:25.03", "0", "", "42.25", "", "", "0", "T")],
        ],
        "pickupEvents": [["1"] + PICKUP, ["one"] + PICKUP, ["0"] + PICKUP[:9]],
        "isTripletMeterCues": [["0", "TRUE"], ["1", "true"], ["1", "true", "extra"]],
        "tnVersionEvents": [[[event("0108192", "01:00:10;00", "0:00.00", "0", "In", "1", "3/4", "90", "0", "M"),
                              event("0108342", "01:00:15;00", "0:05.01", "2", "Door", "7.50", "3/4", "", "1", "T")]],
                            []],
        "tnVersionInfo": [[["1", "1"] + VERSION_PICKUP], []],
        "activeTnVersion": ["2", "0"],
        "tnVersionNames": [["2", "Alternate"], []],
    }


def expected_after_read():
    """What Tavrine holds after reading the fixture, in the form its next save writes."""
    v = fixture_values()
    for cue in v["qsEvntsArraysArray"]:
        for row in cue:
            if len(row) >= 10 and row[9] == "T":
                row[6] = ""
        if cue and len(cue[0]) > 7 and cue[0][7] == "":
            cue[0][7] = "120"
    for cue in v["tnVersionEvents"]:
        for version in cue:
            for row in version:
                if len(row) >= 10 and row[9] == "T":
                    row[6] = ""
    v["pickupEvents"] = [["1"] + PICKUP]
    v["isTripletMeterCues"] = [["0", "false"], ["1", "true"]]
    return v


class Archiver:
    def __init__(self, root_class, mutable):
        self.mutable = mutable
        self.classes = {}
        self.root = {}
        self.objects = ["$null", self.root]
        self.root["$class"] = self.class_uid(root_class)

    def add(self, obj):
        self.objects.append(obj)
        return plistlib.UID(len(self.objects) - 1)

    def class_uid(self, name):
        if name not in self.classes:
            self.classes[name] = self.add({"$classname": name, "$classes": [name, "NSObject"]})
        return self.classes[name]

    def encode(self, value):
        if value is None:
            return plistlib.UID(0)
        if isinstance(value, list):
            members = [self.encode(v) for v in value]
            name = "NSMutableArray" if self.mutable else "NSArray"
            return self.add({"$class": self.class_uid(name), "NS.objects": members})
        if isinstance(value, str) and self.mutable:
            return self.add({"$class": self.class_uid("NSMutableString"), "NS.string": value})
        return self.add(value)

    def archive(self, values):
        for key, value in values.items():
            self.root[key] = value if key == "ovrDbSsns" else self.encode(value)
        return {"$version": 100000, "$archiver": "NSKeyedArchiver", "$top": {"root": plistlib.UID(1)},
                "$objects": self.objects}


def unarchive(data):
    """Returns the root class name and the values of the root object's keys."""
    top = plistlib.loads(data)
    assert top["$archiver"] == "NSKeyedArchiver", top["$archiver"]
    assert top["$version"] == 100000, top["$version"]
    objects = top["$objects"]
    assert objects[0] == "$null"
    texts = [o for o in objects[1:] if isinstance(o, str)]  # a stored "$null" text is not object 0
    assert len(texts) == len(set(texts)), "identical texts are stored once"

    def class_name(obj):
        return objects[obj["$class"].data]["$classname"]

    def resolve(ref):
        if ref.data == 0:
            return None
        obj = objects[ref.data]
        if isinstance(obj, dict):
            name = class_name(obj)
            if name in ARRAY_CLASSES:
                return [resolve(member) for member in obj["NS.objects"]]
            if name in STRING_CLASSES:
                return obj["NS.string"]
            raise ValueError("unexpected class " + name)
        return obj

    root = objects[top["$top"]["root"].data]
    values = {key: resolve(v) if isinstance(v, plistlib.UID) else v for key, v in root.items() if key != "$class"}
    return class_name(root), values


def spelled_for_xml(value):
    """plistlib writes UIDs only in binary; XML spells them as a dictionary holding "CF$UID"."""
    if isinstance(value, plistlib.UID):
        return {"CF$UID": value.data}
    if isinstance(value, dict):
        return {k: spelled_for_xml(v) for k, v in value.items()}
    if isinstance(value, list):
        return [spelled_for_xml(v) for v in value]
    return value


def write(path, xml, mutable):
    root_class = "TavrineBeta.ArraysToSaveLoad" if mutable else "Tavrine.ArraysToSaveLoad"
    archive = Archiver(root_class, mutable).archive(fixture_values())
    if xml:
        archive = spelled_for_xml(archive)
    with open(path, "wb") as f:
        plistlib.dump(archive, f, fmt=plistlib.FMT_XML if xml else plistlib.FMT_BINARY)
    return 0


def check(path):
    with open(path, "rb") as f:
        data = f.read()
    if not data.startswith(b"bplist00"):
        print("not a binary property list")
        return 1
    class_name, values = unarchive(data)
    expected = expected_after_read()
    problems = []
    if class_name != "Tavrine.ArraysToSaveLoad":
        problems.append("root class " + class_name)
    for key in sorted(set(expected) | set(values)):
        if values.get(key) != expected.get(key):
            problems.append("%s: read %r, expected %r" % (key, values.get(key), expected.get(key)))
    for line in problems:
        print(line)
    return 1 if problems else 0


def main(argv):
    if len(argv) >= 3 and argv[1] == "write":
        return write(argv[2], "--xml" in argv[3:], "--mutable" in argv[3:])
    if len(argv) == 3 and argv[1] == "check":
        return check(argv[2])
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
