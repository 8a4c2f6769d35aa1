#!/usr/bin/env python3
"""Makes the PNG samples of tests/data/pictures/png/ with ImageMagick (/usr/bin/convert) and,
for each, the pixels a reader must give: ImageMagick's own decoding of the picture, with the
file's gamma applied and transparency composited onto white (grey with alpha keeps its grey),
16-bit samples cut to their high byte. Each NAME.png gets NAME.rgb: width and height as two
little-endian 32-bit numbers, then red, green, blue of every pixel, rows from the top.

Chunk surgery (gAMA values, IDAT split in pieces, text chunks before IHDR) is done here on the
files ImageMagick wrote, so that every case is exactly what its name says."""
import os, struct, subprocess, zlib

CONVERT = "/usr/bin/convert"
HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "png")
W, H = 13, 7


def run(*args):
    return subprocess.run([CONVERT, *args], check=True, stdout=subprocess.PIPE).stdout


def chunks(data):
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    at, out = 8, []
    while at < len(data):
        (n,) = struct.unpack(">I", data[at:at + 4])
        out.append((data[at + 4:at + 8], data[at + 8:at + 8 + n]))
        at += 12 + n
    return out


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def rebuild(data, gamma=None, split=False, text_first=False, trns=False):
    """Keeps IHDR, PLTE, tRNS, IDAT, IEND; adds the given gAMA; splits IDAT in three pieces with
    a text chunk between; puts a text chunk before IHDR."""
    keep = [c for c in chunks(data) if c[0] in (b"IHDR", b"PLTE", b"tRNS", b"IDAT", b"IEND")]
    idat = b"".join(body for kind, body in keep if kind == b"IDAT")
    out = b"\x89PNG\r\n\x1a\n"
    if text_first:
        out += chunk(b"tEXt", b"Comment\x00before the header")
    for kind, body in keep:
        if kind == b"IDAT":
            continue
        if kind == b"IEND":
            if split:
                third = max(1, len(idat) // 3)
                out += chunk(b"IDAT", idat[:third]) + chunk(b"tEXt", b"Comment\x00between") + \
                    chunk(b"IDAT", idat[third:2 * third]) + chunk(b"IDAT", idat[2 * third:])
            else:
                out += chunk(b"IDAT", idat)
        out += chunk(kind, body)
        if kind == b"PLTE" and trns:
            out += chunk(b"tRNS", TRNS)
        if kind == b"IHDR" and gamma is not None:
            out += chunk(b"gAMA", struct.pack(">I", gamma))
    return out


# Alpha of the first palette entries of the tRNS case (fewer than the entries: the rest are opaque).
TRNS = bytes([0, 60, 128, 200, 255, 30])


def expected(png_path, gamma, color_type, trns=False):
    raw = run(png_path, "-depth", "16", "rgba:-")
    plte = next((body for kind, body in chunks(open(png_path, "rb").read()) if kind == b"PLTE"), b"")
    exponent = None if not gamma else 1.0 / (gamma * 0.00001 * 2.2)

    def g(v):
        return v if exponent is None else int(round(255 * (v / 255) ** exponent))

    out = bytearray(struct.pack("<II", W, H))
    for i in range(0, len(raw), 8):
        r, gr, b, a = (raw[i + k * 2 + 1] << 8 | raw[i + k * 2] for k in range(4))  # least significant byte first
        r, gr, b, a = (v >> 8 for v in (r, gr, b, a))
        if trns:  # ImageMagick saw no tRNS: the alpha of the pixel's palette entry
            index = next(k for k in range(len(plte) // 3) if tuple(plte[3 * k:3 * k + 3]) == (r, gr, b))
            a = TRNS[index] if index < len(TRNS) else 255
        r, gr, b = g(r), g(gr), g(b)
        if color_type in (3, 6):  # alpha is composited onto white
            r, gr, b = ((a * c + 255 * (255 - a)) // 255 for c in (r, gr, b))
        out += bytes((r, gr, b))
    return bytes(out)


def main():
    os.makedirs(OUT, exist_ok=True)
    base = os.path.join(OUT, "base.miff")
    # A colour gradient with a transparent corner.
    run("-size", f"{W}x{H}", "gradient:red-blue", "(", "-size", f"{W}x{H}", "gradient:yellow-green", "-rotate", "90",
        "-resize", f"{W}x{H}!", ")", "-compose", "multiply", "-composite",
        "(", "-size", f"{W}x{H}", "xc:white", "-fill", "black", "-draw", "rectangle 0,0 3,2", "-blur", "0x1", ")",
        "-alpha", "off", "-compose", "copy_opacity", "-composite", base)
    cases = [  # name, colour type, depth, extra options, gamma, split, text first
        ("grey1", 0, 1, ["-alpha", "off", "-colorspace", "gray", "-threshold", "50%"], None, False, False),
        ("grey2", 0, 2, ["-alpha", "off", "-colorspace", "gray"], None, False, False),
        ("grey4", 0, 4, ["-alpha", "off", "-colorspace", "gray"], None, False, False),
        ("grey8", 0, 8, ["-alpha", "off", "-colorspace", "gray"], 45455, True, True),
        ("grey16", 0, 16, ["-alpha", "off", "-colorspace", "gray"], None, False, False),
        ("rgb8", 2, 8, ["-alpha", "off"], None, False, True),
        ("rgb16", 2, 16, ["-alpha", "off"], None, True, False),
        ("rgb8-gamma1", 2, 8, ["-alpha", "off"], 100000, False, False),
        ("rgb8-gamma0", 2, 8, ["-alpha", "off"], 0, False, False),
        ("pal1", 3, 1, ["-alpha", "off", "-colors", "2"], None, False, False),
        ("pal2", 3, 2, ["-alpha", "off", "-colors", "4"], None, False, False),
        ("pal4", 3, 4, ["-alpha", "off", "-colors", "12"], None, False, False),
        ("pal8", 3, 8, ["-alpha", "off", "-colors", "40"], 45455, False, False),
        ("pal8-trns", 3, 8, ["-alpha", "off", "-colors", "40"], None, False, False),
        ("greyalpha8", 4, 8, ["-colorspace", "gray"], None, False, False),
        ("greyalpha16", 4, 16, ["-colorspace", "gray"], None, False, False),
        ("rgba8", 6, 8, [], None, False, False),
        ("rgba16", 6, 16, [], 100000, True, False),
    ]
    for interlace in (False, True):
        for name, ct, depth, opts, gamma, split, text in cases:
            if interlace:
                name += "-adam7"
            path = os.path.join(OUT, name + ".png")
            args = [base, *opts, "-depth", str(depth), "-define", f"png:color-type={ct}",
                    "-define", f"png:bit-depth={depth}", "-interlace", "PNG" if interlace else "none",
                    "-define", "png:exclude-chunks=date,time", path]
            run(*args)
            data = open(path, "rb").read()
            ihdr = chunks(data)[0][1]
            assert ihdr[8] == depth and ihdr[9] == ct and ihdr[12] == int(interlace), (name, ihdr[8], ihdr[9])
            # Read by ImageMagick as it wrote it (libpng refuses a chunk before IHDR).
            open(os.path.join(OUT, name + ".rgb"), "wb").write(expected(path, gamma, ct, "trns" in name))
            open(path, "wb").write(rebuild(data, gamma, split, text, "trns" in name))
    os.remove(base)


main()
