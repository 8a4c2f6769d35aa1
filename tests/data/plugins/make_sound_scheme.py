#!/usr/bin/env python3
"""Writes sound-scheme data plugins for the tests.

    make_sound_scheme.py OUT.qrvn [EVENT ...]

The file holds the kind 0xAFE54C04, then one "SOUND" element per event, each holding an
"EVENT" element (the event's name) and a "WAVE" element (a short RIFF WAVE file compressed as
one zlib stream), and a top-level "INFO" element that the sound code passes over. Beside it,
OUT.qrvn.<event>.wav holds each WAVE payload uncompressed, for comparison.
"""
import math
import struct
import sys
import zlib

KIND = 0xAFE54C04


def element(name, payload, kind=0):
    name = name.encode("latin-1")
    return struct.pack("<iBB", 2 + len(name) + len(payload), kind, len(name)) + name + payload


def wave(frequency, samples=800, rate=8000):
    data = bytes(int(128 + 100 * math.sin(2 * math.pi * frequency * i / rate)) & 0xFF
                 for i in range(samples))
    fmt = struct.pack("<HHIIHH", 1, 1, rate, rate, 1, 8)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body


def main():
    out = sys.argv[1]
    events = sys.argv[2:] or ["Start", "Exit"]
    parts = [struct.pack("<I", KIND), element("INFO", b"test scheme", kind=1)]
    for number, event in enumerate(events):
        sound = wave(220 * (number + 1))
        with open("%s.%s.wav" % (out, event), "wb") as f:
            f.write(sound)
        payload = element("EVENT", event.encode("latin-1")) + element("WAVE", zlib.compress(sound, 9))
        parts.append(element("SOUND", payload))
    with open(out, "wb") as f:
        f.write(b"".join(parts))


if __name__ == "__main__":
    main()
