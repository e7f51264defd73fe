#!/usr/bin/env python3
"""Reads an exported file back with independent readers and prints what they found.

    export_check.py midi FILE   mido's view of a Standard MIDI File, one line per message
    export_check.py csv FILE    the csv module's rows, one JSON list per line
    export_check.py seconds FILE TICK...
                                the seconds from tick 0 to each TICK by mido.tick2second over the
                                file's tempo changes (500000 us a quarter before the first), one a line

A file the reader cannot take ends the script with a non-zero status and the reader's error.
"""
import csv
import json
import sys


def midi(path):
    import mido

    f = mido.MidiFile(path)
    print("type", f.type)
    print("ticks_per_beat", f.ticks_per_beat)
    print("tracks", len(f.tracks))
    for track in f.tracks:
        tick = 0
        for msg in track:
            tick += msg.time
            if msg.type in ("text", "marker", "cue_marker"):
                detail = json.dumps(msg.text)
            elif msg.type == "set_tempo":
                detail = str(msg.tempo)
            elif msg.type == "time_signature":
                detail = "%d/%d %d %d" % (msg.numerator, msg.denominator,
                                          msg.clocks_per_click, msg.notated_32nd_notes_per_beat)
            elif msg.type == "smpte_offset":
                # The hour byte is 0rrhhhhh: two rate bits above five bits of hours. Older mido
                # releases split it as rrhhhhhh, so it is read here from the message's own bytes.
                hour_byte = msg.bytes()[3]
                rate = {0: "24", 1: "25", 2: "29.97", 3: "30"}[(hour_byte >> 5) & 3]
                # The last byte is hundredths of a frame, shown as two digits: .05 is not .50.
                detail = "%s %d:%d:%d:%d.%02d" % (rate, hour_byte & 0x1F, msg.minutes,
                                                  msg.seconds, msg.frames, msg.sub_frames)
            else:
                detail = ""
            print(tick, msg.type, detail)


def seconds(path, *ticks):
    import mido

    f = mido.MidiFile(path)
    changes = []
    for track in f.tracks:
        tick = 0
        for msg in track:
            tick += msg.time
            if msg.type == "set_tempo":
                changes.append((tick, msg.tempo))
    changes.sort(key=lambda change: change[0])
    for target in (int(t) for t in ticks):
        total, last, tempo = 0.0, 0, 500000
        for tick, new_tempo in changes:
            if tick >= target:
                break
            total += mido.tick2second(tick - last, f.ticks_per_beat, tempo)
            last, tempo = tick, new_tempo
        total += mido.tick2second(target - last, f.ticks_per_beat, tempo)
        print("%.12f" % total)


def rows(path):
    with open(path, newline="", encoding="utf-8", errors="strict") as f:
        for row in csv.reader(f):
            print(json.dumps(row))


if __name__ == "__main__":
    kind, path = sys.argv[1], sys.argv[2]
    {"midi": midi, "csv": rows, "seconds": seconds}[kind](path, *sys.argv[3:])
