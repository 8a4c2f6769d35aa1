#!/usr/bin/env python3
"""Draws the program's own pointer shapes (resources/CURSOR/*.cur) as 32 x 32 text images.

Each file: a line "hotspot X Y", then 32 rows of 32 characters: '.' clear, 'X' black,
'o' white. Every shape gets a white rim around its black pixels so that it shows on any
background. Run from the repository root: scripts/make_cursors.py
"""
import os

N = 32
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "CURSOR")

ARROW = """
X
XX
XoX
XooX
XoooX
XooooX
XoooooX
XooooooX
XoooooooX
XooooooooX
XoooooXXXXX
XooXooX
XoX.XooX
XX..XooX
X....XooX
.....XooX
......XX
"""

HAND = """
.....XX
....XooX
....XooX
....XooX
....XooXX
....XooXooXX
..XXXooXooXooX
.XooXooXooXooXX
.XooXooXooXooXoX
..XooooooooooXoX
..XoooooooooooooX
...XooooooooooooX
...XoooooooooooX
....XooooooooooX
....XoooooooooX
.....XooooooooX
.....XooooooooX
"""

OPENHAND = """
.......XX
...XX.XooXXX
..XooXXooXooX
..XooXXooXooX.X
...XooXooXooXXoX
...XooXooXooXooX
.XX.XooooooXooX
XooXXoooooooooX
XoooXooooooooX
.XooooooooooooX
..XoooooooooooX
..XooooooooooX
...XoooooooooX
....XooooooooX
.....XooooooX
.....XooooooX
"""

FIST = """
....XX.XX.XX
...XooXooXooXX
...XooooooooXoX
.XXXoooooooooooX
XooXoooooooooooX
XoooooooooooooX
.XooooooooooooX
..XoooooooooooX
..XooooooooooX
...XoooooooooX
....XooooooooX
....XooooooooX
"""

def grid():
    return [[0] * N for _ in range(N)]

def put(g, x, y, v):
    if 0 <= x < N and 0 <= y < N:
        g[y][x] = v

def art(g, text, x0, y0, mirror=False):
    rows = [r for r in text.strip("\n").split("\n")]
    width = max(len(r) for r in rows)
    for j, row in enumerate(rows):
        for i, ch in enumerate(row):
            x = x0 + (width - 1 - i if mirror else i)
            if ch == "X":
                put(g, x, y0 + j, 1)
            elif ch == "o":
                put(g, x, y0 + j, 2)

def hline(g, x0, x1, y, v=1):
    for x in range(x0, x1 + 1):
        put(g, x, y, v)

def vline(g, x, y0, y1, v=1):
    for y in range(y0, y1 + 1):
        put(g, x, y, v)

def rect(g, x0, y0, x1, y1, v=1):
    for y in range(y0, y1 + 1):
        hline(g, x0, x1, y, v)

def dotted_box(g, x0, y0, x1, y1):
    for x in range(x0, x1 + 1):
        if (x - x0) % 2 == 0:
            put(g, x, y0, 1)
            put(g, x, y1, 1)
    for y in range(y0, y1 + 1):
        if (y - y0) % 2 == 0:
            put(g, x0, y, 1)
            put(g, x1, y, 1)

def ibeam(g, cx, top, height, italic=False):
    # Serifs of three pixels each side of the stem; the italic stem leans one pixel right for
    # every four pixels upwards.
    def stem_x(y):
        return cx + ((top + height - 1 - y) // 4 if italic else 0)
    for y in range(top + 1, top + height - 1):
        put(g, stem_x(y), y, 1)
    for y, sign in ((top, 1), (top + height - 1, -1)):
        x = stem_x(y)
        hline(g, x - 3, x - 1, y)
        hline(g, x + 1, x + 3, y)
        put(g, x, y + sign, 1)

def brush(g, x0, y0):
    # A flat paint brush, bristles at the bottom.
    rect(g, x0 + 2, y0, x0 + 3, y0 + 5)
    rect(g, x0, y0 + 6, x0 + 5, y0 + 7)
    rect(g, x0, y0 + 8, x0 + 5, y0 + 11, 2)
    for x in range(x0, x0 + 6, 2):
        vline(g, x, y0 + 8, y0 + 11)
    hline(g, x0, x0 + 5, y0 + 12)

def marker(g, x0, y0):
    # A highlighter: a slanted body with a chisel tip at its lower left.
    for i in range(8):
        rect(g, x0 + 3 + i, y0 + 7 - i, x0 + 5 + i, y0 + 8 - i)
    rect(g, x0 + 1, y0 + 9, x0 + 3, y0 + 10)
    hline(g, x0, x0 + 6, y0 + 12)

def letter_a(g, x0, y0):
    # "A" over a thick colour bar.
    for i in range(7):
        put(g, x0 + 3 - i // 2, y0 + i, 1)
        put(g, x0 + 4 + i // 2, y0 + i, 1)
    hline(g, x0 + 2, x0 + 5, y0 + 4)
    rect(g, x0, y0 + 8, x0 + 7, y0 + 9)

def lines(g, x0, y0, align, first_indent=False):
    # Four text lines for Click and Type: left, first-line indent, centred or right.
    widths = [8, 6, 8, 5]
    for k, w in enumerate(widths):
        y = y0 + 2 * k
        if align == "L":
            start = x0 + (2 if first_indent and k == 0 else 0)
            hline(g, start, start + w - 1 - (2 if first_indent and k == 0 else 0), y)
        elif align == "C":
            start = x0 + (8 - w) // 2
            hline(g, start, start + w - 1, y)
        else:
            hline(g, x0 + 8 - w, x0 + 7, y)

def triangle(g, cx, cy, dx, dy, size=4):
    # A filled arrow head pointing in (dx, dy), its base across (cx, cy).
    if dx == 0 or dy == 0:
        for k in range(size):
            half = size - 1 - k
            for t in range(-half, half + 1):
                if dx == 0:
                    put(g, cx + t, cy + dy * k, 1)
                else:
                    put(g, cx + dx * k, cy + t, 1)
    else:
        # Diagonal: the corner at the tip, filled towards the centre.
        tipx, tipy = cx + dx * (size + 1), cy + dy * (size + 1)
        for i in range(size + 2):
            for j in range(size + 2 - i):
                put(g, tipx - dx * i, tipy - dy * j, 1)

def wheel_mark(g, row, col, stationary=False):
    cx, cy = 15, 15
    if stationary:
        for y in range(N):
            for x in range(N):
                d = (x - cx) ** 2 + (y - cy) ** 2
                if 12 ** 2 <= d <= 13 ** 2:
                    put(g, x, y, 1)
                elif d < 12 ** 2:
                    put(g, x, y, 2)
    rect(g, cx - 1, cy - 1, cx + 1, cy + 1)
    if row == 1 and col == 1:
        for dx, dy in ((0, -1), (0, 1), (-1, 0), (1, 0)):
            triangle(g, cx + dx * 4, cy + dy * 4, dx, dy, 4)
    else:
        dx, dy = col - 1, row - 1
        triangle(g, cx + dx * 4, cy + dy * 4, dx, dy, 5)

def magnifier(g):
    cx, cy = 9, 9
    for y in range(N):
        for x in range(N):
            d = (x - cx) ** 2 + (y - cy) ** 2
            if 6 ** 2 <= d <= 7 ** 2 + 3:
                put(g, x, y, 1)
            elif d < 6 ** 2:
                put(g, x, y, 2)
    for i in range(8):
        rect(g, 14 + i, 14 + i, 15 + i, 15 + i)

def pipette(g):
    # An eyedropper from the lower left (its tip, the hot spot) to a bulb at the upper right.
    for i in range(12):
        rect(g, 1 + i, 29 - i, 2 + i, 30 - i)
    rect(g, 12, 14, 17, 19)
    rect(g, 15, 10, 20, 15)

def double_arrow_h(g, y):
    hline(g, 4, 26, y)
    hline(g, 4, 26, y + 1)
    triangle(g, 4, y, -1, 0, 4)
    triangle(g, 4, y + 1, -1, 0, 4)
    triangle(g, 26, y, 1, 0, 4)
    triangle(g, 26, y + 1, 1, 0, 4)
    vline(g, 15, y - 8, y + 9)

def white_space(g, show):
    hline(g, 4, 27, 15)
    hline(g, 4, 27, 16)
    for x in (15, 16):
        if show:
            vline(g, x, 2, 12)
            vline(g, x, 19, 29)
    if show:
        triangle(g, 15, 4, 0, -1, 4); triangle(g, 16, 4, 0, -1, 4)
        triangle(g, 15, 27, 0, 1, 4); triangle(g, 16, 27, 0, 1, 4)
    else:
        vline(g, 15, 2, 9); vline(g, 16, 2, 9)
        vline(g, 15, 22, 29); vline(g, 16, 22, 29)
        triangle(g, 15, 9, 0, 1, 4); triangle(g, 16, 9, 0, 1, 4)
        triangle(g, 15, 22, 0, -1, 4); triangle(g, 16, 22, 0, -1, 4)

def rim(g):
    out = [row[:] for row in g]
    for y in range(N):
        for x in range(N):
            if g[y][x] != 0:
                continue
            for dy in (-1, 0, 1):
                for dx in (-1, 0, 1):
                    xx, yy = x + dx, y + dy
                    if 0 <= xx < N and 0 <= yy < N and g[yy][xx] == 1:
                        out[y][x] = 2
    return out

def write(name, g, hot):
    g = rim(g)
    with open(os.path.join(OUT, name + ".cur"), "w") as f:
        f.write("hotspot %d %d\n" % hot)
        for row in g:
            f.write("".join(".Xo"[v] for v in row) + "\n")

def shape(draw, hot, name):
    g = grid()
    draw(g)
    write(name, g, hot)

IBEAM_HOT = (15, 15)

def text_cursor(extra=None, italic=False):
    def draw(g):
        ibeam(g, 12, 7, 17, italic)
        if extra:
            extra(g)
    return draw

def arrow_with(extra=None, mirror=False):
    def draw(g):
        art(g, ARROW, 20 if mirror else 1, 1, mirror)
        if extra:
            extra(g)
    return draw

def main():
    os.makedirs(OUT, exist_ok=True)
    box = lambda g: dotted_box(g, 9, 20, 20, 27)
    plus = lambda g: (box(g), rect(g, 22, 24, 28, 24), rect(g, 25, 21, 25, 27))
    cross = lambda g: (box(g), [put(g, 22 + i, 21 + i, 1) or put(g, 28 - i, 21 + i, 1) for i in range(7)])
    SEL = (30, 1)
    shapes = [
        ("DragText", arrow_with(box), (1, 1)),
        ("NormCar", text_cursor(), IBEAM_HOT),
        ("ItCar", text_cursor(italic=True), IBEAM_HOT),
        ("SelLine", arrow_with(mirror=True), SEL),
        ("DupText", arrow_with(plus), (1, 1)),
        ("FBrNormCar", text_cursor(lambda g: brush(g, 20, 14)), IBEAM_HOT),
        ("FBrItCar", text_cursor(lambda g: brush(g, 20, 14), italic=True), IBEAM_HOT),
        ("FBrNormArr", arrow_with(lambda g: brush(g, 16, 17)), (1, 1)),
        ("FBrSelLine", arrow_with(lambda g: brush(g, 4, 17), mirror=True), SEL),
        ("Hand", lambda g: art(g, OPENHAND, 7, 6), (15, 14)),
        ("Fist", lambda g: art(g, FIST, 8, 9), (15, 14)),
        ("MagnGlass", magnifier, (9, 9)),
        ("Finger", lambda g: art(g, HAND, 7, 2), (12, 2)),
        ("HltNormCar", text_cursor(lambda g: marker(g, 18, 13)), IBEAM_HOT),
        ("HltItCar", text_cursor(lambda g: marker(g, 18, 13), italic=True), IBEAM_HOT),
        ("HltNormArr", arrow_with(lambda g: marker(g, 15, 17)), (1, 1)),
        ("HltSelLine", arrow_with(lambda g: marker(g, 2, 17), mirror=True), SEL),
        ("FntClrNormCar", text_cursor(lambda g: letter_a(g, 20, 14)), IBEAM_HOT),
        ("FntClrItCar", text_cursor(lambda g: letter_a(g, 20, 14), italic=True), IBEAM_HOT),
        ("FntClrNormArr", arrow_with(lambda g: letter_a(g, 17, 18)), (1, 1)),
        ("FntClrSelLine", arrow_with(lambda g: letter_a(g, 4, 18), mirror=True), SEL),
        ("ClkTypeL", text_cursor(lambda g: lines(g, 18, 16, "L")), IBEAM_HOT),
        ("ClkTypeFL", text_cursor(lambda g: lines(g, 18, 16, "L", True)), IBEAM_HOT),
        ("ClkTypeC", lambda g: (ibeam(g, 15, 5, 15), lines(g, 12, 22, "C")), (15, 12)),
        ("ClkTypeR", text_cursor(lambda g: lines(g, 1, 16, "R")), IBEAM_HOT),
        ("FmtPick", pipette, (1, 30)),
    ]
    for row in range(3):
        for col in range(3):
            shapes.append(("WhlScl%d%d" % (row, col), lambda g, r=row, c=col: wheel_mark(g, r, c), (15, 15)))
    shapes += [
        ("WhlScl11Stat", lambda g: wheel_mark(g, 1, 1, True), (15, 15)),
        ("DragRmv", arrow_with(cross), (1, 1)),
        ("ShiftHor", lambda g: double_arrow_h(g, 15), (15, 15)),
        ("SelBul", arrow_with(lambda g: rect(g, 16, 18, 20, 22)), (1, 1)),
        ("Footnote", arrow_with(lambda g: (rect(g, 18, 17, 19, 23), put(g, 17, 18, 1), hline(g, 16, 21, 24))), (1, 1)),
        ("HideWhiteSpace", lambda g: white_space(g, False), (15, 15)),
        ("ShowWhiteSpace", lambda g: white_space(g, True), (15, 15)),
    ]
    assert len(shapes) == 42
    for name, draw, hot in shapes:
        shape(draw, hot, name)

if __name__ == "__main__":
    main()
