#!/usr/bin/env python3
"""Writes a large RTF document for the load benchmark: formatted text in many paragraphs
with font, colour and style tables, lists of character formats, tabs, breaks and simple
table rows, footnotes and endnotes, fields (PAGE, DATE, links and references) and bookmarks,
a header and a footer, about SIZE megabytes (default 20).

    bench/make_big_rtf.py OUT.rtf [SIZE_MB]
"""
import random
import sys

WORDS = ("lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor "
         "incididunt ut labore et dolore magna aliqua enim ad minim veniam quis nostrud "
         "exercitation ullamco laboris nisi aliquip ex ea commodo consequat duis aute irure "
         "in reprehenderit voluptate velit esse cillum fugiat nulla pariatur excepteur sint "
         "occaecat cupidatat non proident sunt culpa qui officia deserunt mollit anim id est "
         "laborum").split()

FONTS = ["Times New Roman", "Arial", "Courier New", "Liberation Serif", "Liberation Sans",
         "DejaVu Sans", "Symbol", "Georgia", "Verdana", "Tahoma"]


def header(out):
    out.write("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033\n{\\fonttbl")
    for i, name in enumerate(FONTS):
        charset = 2 if name == "Symbol" else 0
        family = "froman" if i % 2 == 0 else "fswiss"
        out.write("{\\f%d\\%s\\fcharset%d %s;}" % (i, family, charset, name))
    out.write("}\n{\\colortbl;")
    rnd = random.Random(7)
    for _ in range(64):
        out.write("\\red%d\\green%d\\blue%d;" % (rnd.randrange(256), rnd.randrange(256), rnd.randrange(256)))
    out.write("}\n{\\stylesheet{\\s0\\snext0 Normal;}")
    for level in range(1, 4):
        out.write("{\\s%d\\sbasedon0\\snext0\\b\\fs%d\\keepn Heading %d;}" % (level, 36 - level * 4, level))
    out.write("}\n{\\info{\\title Benchmark document}{\\author Bench}}\n")
    out.write("\\paperw11906\\paperh16838\\margl1440\\margr1440\\margt1440\\margb1440\\deftab720\n")
    out.write("{\\header \\pard\\qc Benchmark document, page {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}\\par}\n")
    out.write("{\\footer \\pard\\qr {\\field{\\*\\fldinst DATE \\\\@ \"dd.MM.yyyy\"}{\\fldrslt 01.01.2026}}\\par}\n")


def sentence(rnd):
    n = rnd.randrange(6, 18)
    words = [rnd.choice(WORDS) for _ in range(n)]
    words[0] = words[0].capitalize()
    return " ".join(words) + "."


def paragraph(rnd, out):
    kind = rnd.randrange(40)
    if kind == 0:
        out.write("\\pard\\s1\\keepn\\sb240\\sa120 {\\b\\fs28 %s}\\par\n" % sentence(rnd))
        return
    if kind == 1:
        # A simple table row of three cells.
        out.write("\\trowd\\trgaph108\\cellx3000\\cellx6000\\cellx9000\n")
        for _ in range(3):
            out.write("\\pard\\intbl %s\\cell " % " ".join(rnd.choice(WORDS) for _ in range(3)))
        out.write("\\row\n")
        return
    align = rnd.choice(("\\ql", "\\qj", "\\qc", "\\qr"))
    out.write("\\pard\\plain%s\\fi%d\\li%d\\sa120\\f%d\\fs%d " %
              (align, rnd.choice((0, 360, -360)), rnd.choice((0, 720)), rnd.randrange(6), rnd.choice((20, 22, 24))))
    for _ in range(rnd.randrange(2, 7)):
        s = sentence(rnd)
        style = rnd.randrange(8)
        if style == 0:
            out.write("{\\b %s} " % s)
        elif style == 1:
            out.write("{\\i\\cf%d %s} " % (rnd.randrange(1, 64), s))
        elif style == 2:
            out.write("{\\ul\\f%d %s} " % (rnd.randrange(len(FONTS)), s))
        elif style == 3:
            out.write("%s\\tab " % s)
        elif style == 4:
            out.write("caf\\'e9 na\\u239?ve %s " % s)
        elif style == 5 and rnd.randrange(4) == 0:
            note = "\\ftnalt " if rnd.randrange(5) == 0 else ""
            out.write("%s{\\super\\chftn}{\\footnote %s\\pard\\plain\\fs20 {\\super\\chftn} %s} " %
                      (s, note, sentence(rnd)))
        elif style == 6 and rnd.randrange(3) == 0:
            paragraph.bookmarks += 1
            name = "bm%d" % paragraph.bookmarks
            kind = rnd.randrange(3)
            if kind == 0:
                out.write("{\\*\\bkmkstart %s}%s{\\*\\bkmkend %s} " % (name, s, name))
            elif kind == 1:
                out.write("{\\field{\\*\\fldinst HYPERLINK \"http://example.org/%d\"}{\\fldrslt {\\ul %s}}} " %
                          (paragraph.bookmarks, s))
            else:
                out.write("%s page {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}} " % s)
        else:
            out.write(s + " ")
    out.write("\\par\n")


paragraph.bookmarks = 0


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    target = int(float(sys.argv[2]) * 1024 * 1024) if len(sys.argv) > 2 else 20 * 1024 * 1024
    rnd = random.Random(1)
    with open(sys.argv[1], "w", encoding="ascii", newline="\n") as out:
        header(out)
        while out.tell() < target:
            paragraph(rnd, out)
        out.write("}\n")


if __name__ == "__main__":
    main()
