#!/usr/bin/python3
# Writes damaged copies of two Word samples into word/, as other programs' files come: the
# tables changed in place (python3-olefile). LibreOffice reads each with the sample's text,
# which goes beside it.
#   damaged-style-past.doc   lo-sections-styles.doc whose last style runs two bytes past the
#                            style sheet
#   damaged-style-props.doc  lo-sections-styles.doc with a style whose properties run past it
#   damaged-header-fall.doc  lo-stories.doc whose header table's positions fall
# and gives lo-japanese-styles.doc the language of the Japanese files it stands for.
# fuzz/corpus/wordread/ gets a copy of each.
import os
import shutil
import struct
import subprocess
import tempfile

import olefile

HERE = os.path.dirname(os.path.abspath(__file__))
WORD = os.path.join(HERE, "word")
SEEDS = os.path.join(HERE, "..", "..", "fuzz", "corpus", "wordread")


def damage(source, target, change):
    path = os.path.join(WORD, target)
    shutil.copy(os.path.join(WORD, source), path)
    ole = olefile.OleFileIO(path, write_mode=True)
    main = ole.openstream("WordDocument").read()
    name = "1Table" if struct.unpack_from("<H", main, 0x0A)[0] & 0x0200 else "0Table"
    table = bytearray(ole.openstream(name).read())
    change(main, table)
    ole.write_stream(name, bytes(table))
    ole.close()
    shutil.copy(path, os.path.join(SEEDS, target))


def styles(main, table):
    # The style sheet's place and its entries: (offset of the size word, size).
    fc, lcb = struct.unpack_from("<II", main, 0xA2)
    at = fc + 2 + struct.unpack_from("<H", table, fc)[0]
    entries = []
    for _ in range(struct.unpack_from("<H", table, fc + 2)[0]):
        size = struct.unpack_from("<H", table, at)[0]
        entries.append((at, size))
        at += 2 + size
    return fc, entries


def style_past(main, table):
    _, entries = styles(main, table)
    at, size = entries[-1]
    struct.pack_into("<H", table, at, size + 2)


def style_props(main, table):
    fc, entries = styles(main, table)
    base = struct.unpack_from("<H", table, fc + 4)[0]
    at, size = [e for e in entries if e[1]][-2]
    std = at + 2
    name = struct.unpack_from("<H", table, std + base)[0]
    upx = base + 2 + 2 * name + 2
    upx += upx % 2
    struct.pack_into("<H", table, std + upx, size)


def header_fall(main, table):
    fc, lcb = struct.unpack_from("<II", main, 0xF2)
    positions = [struct.unpack_from("<i", table, fc + 4 * i)[0] for i in range(lcb // 4)]
    # The first header's end before its start.
    i = next(k for k in range(1, len(positions)) if positions[k] > positions[k - 1])
    struct.pack_into("<i", table, fc + 4 * i, positions[i - 1] - 1)


# LibreOffice writes the language 0x409 into the FIB of lo-japanese-styles.doc (made by
# make_word_samples.sh); Word writes the Japanese one, 0x411, which the sample takes.
path = os.path.join(WORD, "lo-japanese-styles.doc")
ole = olefile.OleFileIO(path, write_mode=True)
main = bytearray(ole.openstream("WordDocument").read())
struct.pack_into("<H", main, 0x06, 0x0411)
ole.write_stream("WordDocument", bytes(main))
ole.close()
shutil.copy(path, os.path.join(SEEDS, "lo-japanese-styles.doc"))

damage("lo-sections-styles.doc", "damaged-style-past.doc", style_past)
damage("lo-sections-styles.doc", "damaged-style-props.doc", style_props)
damage("lo-stories.doc", "damaged-header-fall.doc", header_fall)
# LibreOffice reads each as it reads the sample (both converted now: a date field shows today's
# date), so each gets the sample's text.
with tempfile.TemporaryDirectory() as tmp:
    for source, target in [("lo-sections-styles", "damaged-style-past"), ("lo-sections-styles", "damaged-style-props"),
                           ("lo-stories", "damaged-header-fall")]:
        texts = []
        for name in (source, target):
            subprocess.run(["soffice", "--headless", "--norestore", "-env:UserInstallation=file://" + tmp + "/profile",
                            "--convert-to", "txt:Text (encoded):UTF8", "--outdir", tmp, os.path.join(WORD, name + ".doc")],
                           check=True, capture_output=True, env=dict(os.environ, HOME=tmp), timeout=180)
            texts.append(open(os.path.join(tmp, name + ".txt"), "rb").read())
        if texts[0] != texts[1]:
            raise SystemExit(target + ": LibreOffice reads another text")
        shutil.copy(os.path.join(WORD, source + ".txt"), os.path.join(WORD, target + ".txt"))
