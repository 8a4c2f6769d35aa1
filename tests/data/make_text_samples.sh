#!/usr/bin/env bash
# Regenerates the plain-text samples in text/ from the UTF-8 sources below with iconv: the same
# lines as cp1252, UTF-8 without and with a byte-order mark, UTF-16 LE and BE with their marks,
# and Cyrillic lines as cp1251. Lines end with CR LF. The files are committed.
set -euo pipefail
cd "$(dirname "$0")"
out=text
western=$'Gr\u00fc\u00dfe \u2013 caf\u00e9 \u20ac5\r\nzweite\tZeile\r\n\r\nEnde'
cyrillic=$'\u041f\u0440\u0438\u0432\u0435\u0442 \u043c\u0438\u0440\r\n\u0416'
printf '%s' "$western" | iconv -f UTF-8 -t CP1252 > $out/western-cp1252.txt
printf '%s' "$western" > $out/western-utf8.txt
{ printf '\xef\xbb\xbf'; printf '%s' "$western"; } > $out/western-utf8-bom.txt
printf '%s' "$western" | iconv -f UTF-8 -t UTF-16 > $out/western-utf16le.txt  # iconv writes FF FE
{ printf '\xfe\xff'; printf '%s' "$western" | iconv -f UTF-8 -t UTF-16BE; } > $out/western-utf16be.txt
printf '%s' "$cyrillic" | iconv -f UTF-8 -t CP1251 > $out/cyrillic-cp1251.txt
printf '%s' "$cyrillic" > $out/cyrillic-utf8.txt
# The same lines with Linux (LF), Windows (CR LF) and old Macintosh (CR) line ends: one empty
# line after the first, two after the second, and a line end closing the file.
printf 'first\n\nsecond\n\n\nthird\n' > $out/lines-lf.txt
printf 'first\r\n\r\nsecond\r\n\r\n\r\nthird\r\n' > $out/lines-crlf.txt
printf 'first\r\rsecond\r\r\rthird\r' > $out/lines-cr.txt
echo "written: $(ls $out | wc -l) files"
