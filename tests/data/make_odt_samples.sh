#!/bin/sh
# Makes the ODT samples of the reader's tests at test time: LibreOffice converts our own RTF and
# DOCX samples into OUTDIR (with a profile of its own there). Nothing it writes is kept in the
# repository.
#   make_odt_samples.sh OUTDIR
set -e
out="$1"
here="$(cd "$(dirname "$0")" && pwd)"
[ -n "$out" ] || { echo "usage: $0 OUTDIR" >&2; exit 2; }
command -v soffice >/dev/null 2>&1 || exit 3
mkdir -p "$out/src"
for f in "$here"/rtf/lo-*.rtf "$here"/docx/lo-*.docx; do
  [ -f "$f" ] || continue
  stem="$(basename "$f")"
  ext="${stem##*.}"
  stem="${stem%.*}"
  cp "$f" "$out/src/$stem-$ext.$ext"
done
cd "$out/src"
HOME="$out" timeout 300 soffice --headless -env:UserInstallation="file://$out/profile" \
  --convert-to odt --outdir "$out" ./* >/dev/null 2>&1
