#!/usr/bin/env python3
"""Makes the BMP samples of tests/data/pictures/bmp/ with ImageMagick (/usr/bin/convert): every
depth, run-length encoded palette pictures, 16-bit bit fields and the old core header. Each
NAME.bmp gets NAME.rgb as in make_png_samples.py (width, height, then the pixels' red, green,
blue as ImageMagick reads them, rows from the top)."""
import os, struct, subprocess

CONVERT = "/usr/bin/convert"
HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "bmp")
W, H = 13, 7


def run(*args):
    return subprocess.run([CONVERT, *args], check=True, stdout=subprocess.PIPE).stdout


def main():
    os.makedirs(OUT, exist_ok=True)
    base = ["-size", f"{W}x{H}", "gradient:red-blue", "(", "-size", f"{W}x{H}", "gradient:yellow-green", "-rotate", "90",
            "-resize", f"{W}x{H}!", ")", "-compose", "multiply", "-composite", "-alpha", "off"]
    cases = [
        ("pal1", ["-colors", "2", "-type", "palette"], "bmp3:"),
        ("pal4", ["-colors", "12", "-type", "palette"], "bmp3:"),
        ("rle8", ["-colors", "40", "-type", "palette", "-compress", "rle"], "bmp3:"),
        ("rgb565", ["-define", "bmp:subtype=RGB565"], "bmp:"),
        ("rgb24", ["-type", "truecolor"], "bmp3:"),
        ("rgb24-v5", ["-type", "truecolor"], "bmp:"),
        ("core24", ["-type", "truecolor"], "bmp2:"),
    ]
    for name, opts, prefix in cases:
        path = os.path.join(OUT, name + ".bmp")
        run(*base, *opts, prefix + path)
        raw = run(path, "-depth", "8", "rgb:-")
        open(os.path.join(OUT, name + ".rgb"), "wb").write(struct.pack("<II", W, H) + raw)


main()
