#!/usr/bin/env python3
"""Writes the program's own sound scheme, made from nothing but arithmetic.

    make_scheme.py OUT.qrvn

Every sound is a short tone, chord or noise burst with an attack-decay envelope, 16-bit mono
at 22,050 samples a second, written as a RIFF WAVE file, compressed as one zlib stream and
stored as a "SOUND" element (its "EVENT" name and its "WAVE") of a data plugin of kind
0xAFE54C04. The noise comes from a fixed linear congruential generator, so the file is the
same on every build.
"""
import math
import struct
import sys
import zlib

KIND = 0xAFE54C04
RATE = 22050


def element(name, payload, kind=0):
    name = name.encode("latin-1")
    return struct.pack("<iBB", 2 + len(name) + len(payload), kind, len(name)) + name + payload


def envelope(i, count, attack):
    t = i / count
    if t < attack:
        return t / attack
    return math.exp(-5.0 * (t - attack) / (1.0 - attack))


def tone(frequencies, seconds, volume=0.35, attack=0.05, noise=0.0):
    count = int(RATE * seconds)
    seed = 12345
    samples = []
    for i in range(count):
        value = sum(math.sin(2 * math.pi * f * i / RATE) for f in frequencies) / max(len(frequencies), 1)
        if noise:
            seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
            value = value * (1.0 - noise) + noise * (seed / 0x3FFFFFFF - 1.0)
        samples.append(int(32767 * volume * envelope(i, count, attack) * value))
    return samples


def sequence(*parts):
    out = []
    for part in parts:
        out.extend(part)
    return out


def wave(samples):
    data = struct.pack("<%dh" % len(samples), *samples)
    fmt = struct.pack("<HHIIHH", 1, 1, RATE, RATE * 2, 2, 16)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body


SOUNDS = {
    "START": sequence(tone([523.25], 0.12), tone([659.25], 0.12), tone([783.99, 1046.5], 0.3)),
    "EXIT": sequence(tone([783.99], 0.12), tone([659.25], 0.12), tone([523.25, 392.0], 0.3)),
    "WARNINGMSG": tone([440.0, 466.16], 0.3),
    "ERRORMSG": sequence(tone([311.13], 0.15), tone([233.08], 0.3)),
    "INFORMATIONMSG": tone([880.0], 0.25),
    "CONFIRMATIONMSG": sequence(tone([659.25], 0.1), tone([880.0], 0.2)),
    "OPENDOC": tone([587.33, 880.0], 0.2),
    "SAVEDOC": sequence(tone([698.46], 0.08), tone([1046.5], 0.15)),
    "CLOSEDOC": tone([392.0, 587.33], 0.2),
    "NEWDOC": tone([659.25, 987.77], 0.18),
    "PRINTDOC": tone([200.0], 0.25, noise=0.6),
    "AUTOCORRECT": tone([1318.5], 0.08, attack=0.02),
    "MISSPELLEDWORD": tone([220.0], 0.12, attack=0.02),
    "POWERTYPE": tone([1567.98], 0.06, attack=0.02),
    "TEXTFOUND": sequence(tone([987.77], 0.06), tone([1318.5], 0.1)),
    "CLICK_URL": tone([1760.0], 0.04, attack=0.01, noise=0.3),
    "UNDO": tone([523.25, 392.0], 0.1),
    "REDO": tone([392.0, 523.25], 0.1),
    "DRAGDROP": tone([300.0], 0.08, noise=0.5),
    "ABOUT": sequence(tone([523.25], 0.1), tone([659.25], 0.1), tone([783.99], 0.1), tone([1046.5], 0.25)),
}


def main():
    parts = [struct.pack("<I", KIND), element("INFO", b"Quorvell sounds", kind=1)]
    for event, samples in SOUNDS.items():
        payload = element("EVENT", event.encode("latin-1")) + element("WAVE", zlib.compress(wave(samples), 9))
        parts.append(element("SOUND", payload))
    with open(sys.argv[1], "wb") as f:
        f.write(b"".join(parts))


if __name__ == "__main__":
    main()
