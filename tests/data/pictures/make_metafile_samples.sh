#!/bin/sh
# Makes the metafile samples of tests/data/pictures/metafile/ with LibreOffice (Draw and
# Writer): Draw's EMF and WMF export of each SVG source, the \wmetafile8 picture of the RTF that
# Writer writes for an HTML page showing shapes.svg (a bitmap and its mask), and LibreOffice's own
# rendering of each metafile as PNG (the reference the player is compared with).
set -e
cd "$(dirname "$0")/metafile"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
lo() { soffice -env:UserInstallation=file://$work/profile --headless "$@" >/dev/null 2>&1; }
for svg in *.svg; do
  name=${svg%.svg}
  cp "$svg" "$work/"
  (cd "$work" && lo --infilter=svg_Scalable_Vector_Graphics_Draw --convert-to emf:draw_emf_Export "$svg" \
    && lo --infilter=svg_Scalable_Vector_Graphics_Draw --convert-to wmf:draw_wmf_Export "$svg")
  mv "$work/$name.emf" "$work/$name.wmf" .
  files="$name.emf $name.wmf"
  if [ "$name" = shapes ]; then
    files="$files $name-rtf.wmf"
    # Writer's RTF: the hexadecimal data of the first \wmetafile8 picture.
    printf '<html><body><p><img src="%s" width="400" height="300"></p></body></html>\n' "$svg" > "$work/$name.html"
    (cd "$work" && lo --infilter="HTML (StarWriter)" --convert-to "rtf:Rich Text Format" "$name.html")
    python3 - "$work/$name.rtf" "$name-rtf.wmf" <<'PY'
import re, sys
rtf = open(sys.argv[1], encoding="latin-1").read()
m = re.search(r"\\wmetafile8[^ ]*?((?:\\[a-z]+-?\d* ?)*)([0-9a-fA-F\s]+)\}", rtf)
open(sys.argv[2], "wb").write(bytes.fromhex("".join(m.group(2).split())))
PY
  fi
  for file in $files; do
    rm -rf "$work/out"
    lo --convert-to png --outdir "$work/out" "$file"
    mv "$work/out/"*.png "$file.png"
  done
done
