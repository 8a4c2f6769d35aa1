#!/bin/sh
# Seeds of the picture and archive fuzz targets: samples from tests/data/pictures, two JPEG
# pictures made with ImageMagick and two small archives made with zip.
set -e
cd "$(dirname "$0")"
data=../tests/data/pictures
mkdir -p corpus/png corpus/bmp corpus/jpeg corpus/metafile corpus/zip
for f in grey2 rgb16-adam7 pal8-trns rgba8 grey8; do cp "$data/png/$f.png" corpus/png/; done
for f in pal1 rle8 rgb565 core24; do cp "$data/bmp/$f.bmp" corpus/bmp/; done
cp "$data/metafile/shapes.emf" "$data/metafile/shapes.wmf" corpus/metafile/
/usr/bin/convert -size 16x8 gradient:red-blue -quality 70 corpus/jpeg/gradient.jpg
/usr/bin/convert -size 8x8 gradient:white-black -colorspace gray -interlace JPEG corpus/jpeg/progressive-grey.jpg
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && echo hello > a.txt && mkdir d && echo world > d/b.xml && zip -q -r deflated.zip a.txt d && zip -q -0 stored.zip a.txt)
cp "$work/deflated.zip" "$work/stored.zip" corpus/zip/
# GIF, TIFF, PCX and Targa seeds from the picture tests' samples, and a short Photo CD file
# (the orientation byte and the first lines of a grey base image).
mkdir -p corpus/gif corpus/tiff corpus/pcx corpus/targa corpus/photocd
for f in colour interlaced bilevel twoframes; do cp "$data/gif/$f.gif" corpus/gif/; done
for f in rgb-lzw rgb-tiles rgb-planes rgb-lzw-bigendian palette grey4 bilevel-g3 bilevel-g3-2d bilevel-g4 miniswhite-g3 rgb-packbits; do
  cp "$data/tiff/$f.tif" corpus/tiff/
done
for f in palette colour; do cp "$data/pcx/$f.pcx" corpus/pcx/; done
for f in colour-rle palette grey-rle colour-alpha; do cp "$data/tga/$f.tga" corpus/targa/; done
python3 -c "
import sys
f = bytearray(0x30000 + 3 * 768 * 2)
f[72] = 8
for g in range(2):
    at = 0x30000 + g * 2304
    f[at:at + 1536] = bytes((x * 3) % 256 for x in range(1536))
    f[at + 1536:at + 2304] = bytes([156] * 384 + [137] * 384)
open('corpus/photocd/short.pcd', 'wb').write(f)
"
