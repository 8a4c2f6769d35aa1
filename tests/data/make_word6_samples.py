#!/usr/bin/python3
# Writes small Word 6 documents into tests/data/word6/ (no program here writes Word 6): a
# WordDocument stream laid out as the Word 6 FIB describes, wrapped into a compound file by
# `gsf createole`. Each fixture holds one feature of the layout:
#   w6-plain.doc     non-complex, one piece read from fcMin
#   w6-complex.doc   complex, a Clx with two pieces stored out of order
#   w6-bookmarks.doc 8-bit string table of bookmark names
#   w6-headers.doc   a footnote separator and one header per section (the header table lists
#                    only the stories that exist)
#   w6-sections.doc  two sections with character and paragraph property pages whose runs end
#                    with the text, followed by a page of other data
#   w6-cyrillic.doc  Russian and Serbian text (language 0x419) in a font of character set 204
#                    (Windows-1251, with letters where Windows-1252 has none), in a user style
#                    of a Russian name
#   w6-mac.doc       a file made on a Macintosh (chse 256, a font of character set 77): accented
#                    letters in Mac OS Roman, in the text and a style's name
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


def pad_to_page(s):
    s.extend(bytes(-len(s) % 512))


def chpx_page(first, limit, grpprl=b""):
    # One run [first, limit); its CHPX (when there are codes) at the end of the page.
    page = bytearray(512)
    struct.pack_into("<ii", page, 0, first, limit)
    if grpprl:
        at = (511 - 1 - len(grpprl)) & ~1
        page[at] = len(grpprl)
        page[at + 1:at + 1 + len(grpprl)] = grpprl
        page[8] = at // 2
    page[511] = 1
    return page


def papx_page(first, limit, istd=0):
    # One run of the style without codes (a BX of 7 bytes).
    page = bytearray(512)
    struct.pack_into("<ii", page, 0, first, limit)
    at = 500
    page[at:at + 3] = bytes([1, istd, 0])
    page[8] = at // 2
    page[511] = 1
    return page


def fonts6(entries):
    body = b""
    for name, chs in entries:
        record = bytes([0, 0, 0, chs, 0]) + name.encode("cp1252") + b"\0"
        body += bytes([len(record)]) + record
    return struct.pack("<H", 2 + len(body)) + body


def stsh6(names, codepage):
    # Normal and paragraph styles based on it (user styles, sti 4094), 8-bit names.
    body = b""
    for istd, name in enumerate(names):
        std = struct.pack("<HHHH", 0 if istd == 0 else 4094, 1 | (4095 if istd == 0 else 0) << 4, istd << 4, 0)
        raw = name.encode(codepage)
        std += bytes([len(raw)]) + raw + b"\0"
        std += bytes(len(std) % 2) + struct.pack("<HH", 2, istd) + struct.pack("<H", 0)
        body += struct.pack("<H", len(std)) + std
    stshi = struct.pack("<HH", len(names), 8) + bytes(10)
    return struct.pack("<H", len(stshi)) + stshi + body


def with_pages(text, grpprl=b"", fonts=None, seds=0, chse=0, lid=0x0409, styles=None):
    # The text, its CHPX and PAPX pages (one run each, ending with the text) and a page of
    # other data after them, then the tables.
    s = bytearray(fib(len(text)) + text)
    struct.pack_into("<H", s, 0x06, lid)
    struct.pack_into("<H", s, 0x14, chse)
    end = FIB_SIZE + len(text)
    pad_to_page(s)
    chp = len(s) // 512
    s.extend(chpx_page(FIB_SIZE, end, grpprl))
    s.extend(papx_page(FIB_SIZE, end, len(styles) - 1 if styles else 0))
    s.extend(b"\xee" * 512)
    table(s, s, 0xB8, struct.pack("<iiH", FIB_SIZE, end, chp))
    table(s, s, 0xC0, struct.pack("<iiH", FIB_SIZE, end, chp + 1))
    if fonts:
        table(s, s, 0xD0, fonts6(fonts))
    if styles:
        table(s, s, 0x60, stsh6(styles, "mac_roman" if chse == 256 else "cp1251" if lid == 0x0419 else "cp1252"))
    if seds:
        limits = [0] + [i + 1 for i, c in enumerate(text) if c == 0x0C] + [len(text)]
        entries = b"".join(struct.pack("<hIhI", 0, 0xFFFFFFFF, 0, 0) for _ in range(len(limits) - 1))
        table(s, s, 0x88, plc(limits, entries))
    return s


def sections():
    write("w6-sections.doc", bytes(with_pages(b"First section.\x0cSecond section.\r", seds=2)))


def cyrillic():
    text = "Привет, мир. Съешь же ещё этих мягких булок. Ђурђевдан, Ќерка, Џеџе, Ѓорѓи.\r".encode("cp1251")
    # Font 1 and language 0x419 (codes 93 and 97).
    grpprl = b"\x5d\x01\x00\x61\x19\x04"
    write("w6-cyrillic.doc", bytes(with_pages(text, grpprl, [("Times New Roman", 0), ("Times New Roman", 204)], lid=0x0419,
                                              styles=["Normal", "Основной текст"])))


def mac():
    text = "Café crème, garçon, où est la fête?\r".encode("mac_roman")
    # Font 0, of the Macintosh character set 77.
    write("w6-mac.doc", bytes(with_pages(text, b"\x5d\x00\x00", [("Times", 77)], chse=256,
                                         styles=["Normal", "Texte général"])))


plain()
complex_()
bookmarks()
headers()
sections()
cyrillic()
mac()
