#!/usr/bin/env python3
"""Builds the Windows Write samples of the reader's tests at test time, from the file layout:
128-byte pages; the header page (identification, tool word, end of text, paragraph pages, font
table page, page count), the text from byte 128, then the character-property pages, the
paragraph-property pages and the font-name table.

    make_write_samples.py OUTDIR

Every sample is made here from scratch; none comes from another program.
"""
import os
import struct
import sys

PAGE = 128


def fkp(first, runs):
    """One property page: runs are (fcLim, property bytes or None for the defaults)."""
    page = bytearray(PAGE)
    struct.pack_into("<I", page, 0, first)
    top = 127  # property blocks are placed from the end of the page downwards
    offsets = {}
    for i, (lim, prop) in enumerate(runs):
        if prop is None:
            offset = 0xFFFF
        elif prop in offsets:
            offset = offsets[prop]
        else:
            top -= len(prop) + 1
            page[top] = len(prop)
            page[top + 1:top + 1 + len(prop)] = prop
            offset = top - 4
            offsets[prop] = offset
        struct.pack_into("<IH", page, 4 + 6 * i, lim, offset)
    assert 4 + 6 * len(runs) <= top
    page[127] = len(runs)
    return bytes(page)


def char_prop(bold=False, italic=False, font=0, size=24, underline=False, position=0):
    return bytes([1, (1 if bold else 0) | (2 if italic else 0) | ((font & 63) << 2), size,
                  1 if underline else 0, (font >> 6) & 7, position & 0xFF])


def par_prop(align=0, right=0, left=0, first=0, spacing=240, kind=0, tabs=()):
    p = bytearray(22 + 4 * len(tabs))
    p[0] = 61
    p[1] = align
    struct.pack_into("<hhhh", p, 4, right, left, first, spacing)
    p[16] = kind
    for i, (pos, decimal) in enumerate(tabs):
        struct.pack_into("<HBB", p, 22 + 4 * i, pos, 1 if decimal else 0, 0)
    return bytes(p)


def font_table(fonts, continue_page=False):
    out = bytearray(struct.pack("<H", len(fonts)))
    for family, name in fonts:
        body = bytes([family]) + name.encode("cp1252") + b"\0"
        out += struct.pack("<H", len(body)) + body
    if continue_page:
        out += struct.pack("<H", 0xFFFF)
    else:
        out += struct.pack("<H", 0)
    return bytes(out)


def pad(data):
    return data + bytes(-len(data) % PAGE)


def write_file(path, text, char_runs, par_runs, fonts=None, font_pages=None, pn_mac=None):
    """font_pages: raw pages for the font table (overrides fonts)."""
    fc_mac = PAGE + len(text)
    body = pad(text)
    char_page = (fc_mac + PAGE - 1) // PAGE
    pages = [fkp(PAGE, char_runs)]
    pn_para = char_page + len(pages)
    pages.append(fkp(PAGE, par_runs))
    pn_ffntb = pn_para + 1
    if font_pages is not None:
        pages += font_pages
    elif fonts is not None:
        pages.append(pad(font_table(fonts)))
    total = 1 + len(body) // PAGE + len(pages)
    if fonts is None and font_pages is None:
        pn_ffntb = total  # no font table: it would lie at the end
    header = bytearray(PAGE)
    struct.pack_into("<HHH", header, 0, 0xBE31, 0, 0xAB00)
    struct.pack_into("<I", header, 14, fc_mac)
    struct.pack_into("<H", header, 18, pn_para)
    struct.pack_into("<H", header, 28, pn_ffntb)
    struct.pack_into("<H", header, 96, total if pn_mac is None else pn_mac)
    data = bytes(header) + body + b"".join(pages)
    assert len(data) % PAGE == 0
    with open(path, "wb") as f:
        f.write(data)


def wmf():
    """A metafile with its header and the end record only."""
    records = struct.pack("<IH", 3, 0)
    words = (18 + len(records)) // 2
    return struct.pack("<HHHIHIH", 1, 9, 0x300, words, 0, 3, 0) + records


def picture_header(mm, data, width=1440, height=720, scale=1000):
    h = bytearray(40)
    struct.pack_into("<HHH", h, 0, mm, 2540, 1270)
    struct.pack_into("<hh", h, 10, width, height)
    struct.pack_into("<I", h, 32, len(data))
    struct.pack_into("<HH", h, 36, scale, scale // 2)
    return bytes(h) + data


def main(out):
    os.makedirs(out, exist_ok=True)
    # Text, runs, fonts, a tab, a form feed, a lone LF and a control byte.
    text = b"Plain and bold\r\nSecond\tline\x0cpage\n\x01x \xe9t\xe9\r\n"
    bold_from = text.index(b"bold")
    write_file(os.path.join(out, "basic.wri"), text,
               [(PAGE + bold_from, char_prop(font=1)), (PAGE + bold_from + 4, char_prop(bold=True, font=1, size=28)),
                (PAGE + len(text), char_prop(italic=True, underline=True, position=1))],
               [(PAGE + text.index(b"\r\n") + 2, par_prop(align=1, left=720, first=-360)),
                (PAGE + len(text), par_prop(align=3, right=360, spacing=480))],
               fonts=[(0, "Courier New"), (0, "Arial")])
    # A header paragraph, then the text; no font table.
    text = b"Running head\r\nBody text\r\n"
    write_file(os.path.join(out, "header.wri"), text, [(PAGE + len(text), None)],
               [(PAGE + 14, par_prop(kind=0x06)), (PAGE + len(text), None)])
    # Fourteen tab stops, the last slot used.
    text = b"a\tb\r\n"
    write_file(os.path.join(out, "tabs.wri"), text, [(PAGE + len(text), None)],
               [(PAGE + len(text), par_prop(tabs=[(360 * (i + 1), i == 3) for i in range(14)]))])
    # A metafile picture and a bitmap paragraph, each followed by text.
    meta = picture_header(8, wmf()) + b"\r\n"
    bitmap = picture_header(227, bytes(16)) + b"\r\n"
    text = meta + b"After\r\n" + bitmap + b"End\r\n"
    a = PAGE + len(meta)
    b = a + len(b"After\r\n")
    c = b + len(bitmap)
    write_file(os.path.join(out, "pictures.wri"), text, [(PAGE + len(text), None)],
               [(a, par_prop(kind=0x10)), (b, None), (c, par_prop(kind=0x10)), (PAGE + len(text), None)])
    # A font table that goes on at the next page, and the next, past the file's last page.
    text = b"Text\r\n"
    start = bytearray(PAGE)
    start[0:2] = struct.pack("<H", 40)
    start[2:4] = struct.pack("<H", 0xFFFF)
    write_file(os.path.join(out, "fontloop.wri"), text, [(PAGE + len(text), None)], [(PAGE + len(text), None)],
               font_pages=[bytes(start)], pn_mac=99)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: make_write_samples.py OUTDIR")
    main(sys.argv[1])
