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
