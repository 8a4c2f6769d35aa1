#!/usr/bin/python3
# Writes small Word 6 documents into tests/data/word6/ (no program here writes Word 6): a
# WordDocument stream laid out as the Word 6 FIB describes, wrapped into a compound file by
# `gsf createole`. Each fixture holds one feature of the layout:
#   w6-plain.doc     non-complex, one piece read from fcMin
#   w6-complex.doc   complex, a Clx with two pieces stored out of order
#   w6-bookmarks.doc 8-bit string table of bookmark names
#   w6-headers.doc   a footnote separator and one header per section (the header table lists
#                    only the stories that exist)
import os
import struct
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "word6")

FIB_SIZE = 0x300  # the text starts behind the FIB


def fib(text_len, ftn=0, hdd=0, complex_=False):
    f = bytearray(FIB_SIZE)
    struct.pack_into("<HHHH", f, 0, 0xA5DC, 101, 0, 0x0409)
    struct.pack_into("<H", f, 0x0A, 0x0004 if complex_ else 0)
    struct.pack_into("<II", f, 0x18, FIB_SIZE, FIB_SIZE + text_len + ftn + hdd)
    struct.pack_into("<iii", f, 0x34, text_len, ftn, hdd)
    return f


def table(f, stream, offset, data):
    # Tables of a Word 6 file lie in the main stream; fc and lcb in the FIB.
    struct.pack_into("<II", f, offset, len(stream), len(data))
    stream.extend(data)


def plc(cps, entries=b""):
    return b"".join(struct.pack("<i", c) for c in cps) + entries


def sttb8(names):
    body = b"".join(bytes([len(n)]) + n.encode("cp1252") for n in names)
    return struct.pack("<H", 2 + len(body)) + body


def write(name, stream):
    # Real streams run on past the FIB image of 1536 bytes (property pages follow the text).
    stream = bytes(stream) + bytes(max(0, 2048 - len(stream)))
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "WordDocument")
        with open(path, "wb") as out:
            out.write(stream)
        target = os.path.join(OUT, name)
        if os.path.exists(target):
            os.remove(target)
        subprocess.run(["gsf", "createole", target, path], check=True)


def plain():
    text = b"A Word 6 document.\rIts second paragraph.\r"
    f = fib(len(text))
    write("w6-plain.doc", bytes(f + text))


def complex_():
    first, second = b"First piece, ", b"then the second.\r"
    f = fib(len(first) + len(second), complex_=True)
    s = bytearray(f)
    # The second piece is stored before the first.
    fc_second = len(s)
    s.extend(second)
    fc_first = len(s)
    s.extend(first)
    pcd = lambda fc: struct.pack("<HIH", 0, fc, 0)
    plcpcd = plc([0, len(first), len(first) + len(second)], pcd(fc_first) + pcd(fc_second))
    table(s, s, 0x160, b"\x02" + struct.pack("<I", len(plcpcd)) + plcpcd)
    write("w6-complex.doc", bytes(s))


def bookmarks():
    text = b"Some marked words here.\r"
    s = bytearray(fib(len(text)) + text)
    table(s, s, 0x100, sttb8(["mark", "second"]))
    table(s, s, 0x108, plc([5, 12, len(text)], struct.pack("<hh", 0, 0) + struct.pack("<hh", 1, 0)))
    table(s, s, 0x110, plc([17, 17, len(text)]))
    write("w6-bookmarks.doc", bytes(s))


def headers():
    main = b"Sec one\x0cSec two\r"
    hdd = b"-\rHead one\rHead two\r\r"
    s = bytearray(fib(len(main), hdd=len(hdd)) + main + hdd)
    # DOP byte 1: bit 0, the footnote separator is present.
    dop = bytearray(84)
    dop[1] = 0x01
    table(s, s, 0x150, bytes(dop))
    # Two sections, each with its header (header-presence code 153, bit 1).
    seds = b""
    for _ in range(2):
        fc = len(s)
        s.extend(struct.pack("<H", 2) + bytes([153, 0x02]))
        seds += struct.pack("<hIhI", 0, fc, 0, 0)
    table(s, s, 0x88, plc([0, 8, len(main)], seds))
    table(s, s, 0xB0, plc([0, 2, 11, 20, 21]))
    write("w6-headers.doc", bytes(s))


plain()
complex_()
bookmarks()
headers()
