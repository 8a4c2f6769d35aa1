#!/bin/sh
# Makes the GIF and TIFF samples of the picture tests with ImageMagick's convert and libtiff's
# tiffcp (packages imagemagick and libtiff-tools), and beside each its pixels as ImageMagick
# reads them (raw RGB, 8 bits, rows from the top): NAME.rgb.
set -e
cd "$(dirname "$0")"
convert=/usr/bin/convert
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Source pictures: colours, few colours, bilevel text-like shapes, grey.
$convert -size 37x23 gradient:red-blue \( -size 37x23 gradient:yellow-green -rotate 90 -resize 37x23! \) -compose multiply -composite "$work/colour.png"
$convert -size 37x23 xc:white -fill black -draw "rectangle 3,3 20,12" -draw "circle 28,15 33,19" -draw "line 0,22 36,0" "$work/shapes.png"
$convert -size 33x19 gradient:white-black -colorspace Gray "$work/grey.png"

# GIF: 256 colours, interlaced, two colours, two frames.
$convert "$work/colour.png" -colors 256 gif/colour.gif
$convert "$work/colour.png" -colors 64 -interlace GIF gif/interlaced.gif
$convert "$work/shapes.png" -monochrome gif/bilevel.gif
$convert -delay 10 "$work/colour.png" -colors 200 \( "$work/shapes.png" -colors 2 \) -loop 0 gif/twoframes.gif
for f in colour interlaced bilevel; do $convert gif/$f.gif -depth 8 rgb:gif/$f.rgb; done
$convert 'gif/twoframes.gif[0]' -depth 8 rgb:gif/twoframes.rgb

# TIFF: every compression on bilevel, grey, palette and colour pictures.
$convert "$work/colour.png" -compress none -depth 8 -type TrueColor "$work/rgb.tif"
$convert "$work/shapes.png" -monochrome -type Bilevel -depth 1 -compress none "$work/bilevel.tif"
$convert "$work/grey.png" -compress none -depth 8 -type Grayscale "$work/grey.tif"
cp "$work/rgb.tif" tiff/rgb-none.tif
tiffcp -c lzw:2 "$work/rgb.tif" tiff/rgb-lzw.tif
tiffcp -c packbits "$work/rgb.tif" tiff/rgb-packbits.tif
tiffcp -c lzw -B "$work/rgb.tif" tiff/rgb-lzw-bigendian.tif
tiffcp -c lzw -t -w 16 -l 16 "$work/rgb.tif" tiff/rgb-tiles.tif
tiffcp -c lzw -p separate "$work/rgb.tif" tiff/rgb-planes.tif
tiffcp -c lzw -r 5 "$work/rgb.tif" tiff/rgb-strips.tif
$convert "$work/colour.png" -compress none -depth 16 -type TrueColor tiff/rgb16.tif
$convert "$work/colour.png" -compress none -colorspace CMYK -depth 8 tiff/cmyk.tif
$convert "$work/colour.png" -colors 100 -type Palette -compress lzw tiff/palette.tif
$convert "$work/grey.png" -depth 4 -type Grayscale -compress none tiff/grey4.tif
tiffcp -c lzw:2 "$work/grey.tif" tiff/grey-lzw.tif
cp "$work/bilevel.tif" tiff/bilevel-none.tif
tiffcp -c g3 "$work/bilevel.tif" tiff/bilevel-g3.tif
tiffcp -c g3:2d:fill "$work/bilevel.tif" tiff/bilevel-g3-2d.tif
tiffcp -c g4 "$work/bilevel.tif" tiff/bilevel-g4.tif
tiffcp -c packbits "$work/bilevel.tif" tiff/bilevel-packbits.tif
$convert "$work/shapes.png" -monochrome -type Bilevel -depth 1 -define quantum:polarity=min-is-white -compress none "$work/white.tif"
tiffcp -c g4 "$work/white.tif" tiff/miniswhite-g4.tif
tiffcp -c g3 "$work/white.tif" tiff/miniswhite-g3.tif
for f in tiff/*.tif; do $convert "$f" -depth 8 rgb:"${f%.tif}.rgb"; done

# PCX and Targa: palette, colour, grey and bilevel pictures, Targa also run-length encoded.
$convert "$work/colour.png" -colors 200 -type Palette pcx/palette.pcx
$convert "$work/colour.png" -type TrueColor pcx/colour.pcx
$convert "$work/shapes.png" -monochrome -type Bilevel pcx/bilevel.pcx
$convert "$work/colour.png" -type TrueColor -compress none tga/colour.tga
$convert "$work/colour.png" -type TrueColor -compress RLE tga/colour-rle.tga
$convert "$work/colour.png" -alpha set -channel A -evaluate set 50% -type TrueColorAlpha -compress none tga/colour-alpha.tga
$convert "$work/colour.png" -colors 120 -type Palette -compress none tga/palette.tga
$convert "$work/colour.png" -colors 120 -type Palette -compress RLE tga/palette-rle.tga
$convert "$work/grey.png" -type Grayscale -compress none tga/grey.tga
$convert "$work/grey.png" -type Grayscale -compress RLE tga/grey-rle.tga
for f in pcx/*.pcx; do $convert "$f" -depth 8 rgb:"${f%.pcx}.rgb"; done
for f in tga/*.tga; do $convert "$f" -auto-orient -alpha off -depth 8 rgb:"${f%.tga}.rgb"; done
