#!/usr/bin/env bash
# Regenerates the RTF samples in rtf/ from the documents in sources/ with other word
# processors' converters (LibreOffice Writer and pandoc, Debian packages
# libreoffice-writer-nogui and pandoc). The generated files are committed, so the tests
# need neither program.
set -euo pipefail
cd "$(dirname "$0")"
out=rtf
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
lo() {  # lo SOURCE [INPUT-FILTER]
  local src=$1 name
  name=$(basename "${1%.*}")
  soffice --headless --norestore -env:UserInstallation=file://$tmp/profile \
    ${2:+--infilter="$2"} --convert-to 'rtf:Rich Text Format' --outdir "$tmp" "$src" >/dev/null 2>&1
  mv "$tmp/$name.rtf" "$out/lo-$name.rtf"
}
for src in sources/*.html; do lo "$src" "HTML (StarWriter)"; done
for src in sources/*.txt; do lo "$src"; done
for src in sources/*.fodt; do lo "$src"; done
for src in sources/*.md sources/*.html; do
  name=$(basename "${src%.*}")
  [ "$name" = styles ] && continue
  pandoc -s -t rtf -o "$out/pandoc-$name.rtf" "$src"
done
# pandoc reads the OpenDocument package LibreOffice makes of a flat OpenDocument source.
for src in sources/*.fodt; do
  name=$(basename "${src%.*}")
  soffice --headless --norestore -env:UserInstallation=file://$tmp/profile \
    --convert-to odt --outdir "$tmp" "$src" >/dev/null 2>&1
  pandoc -s -t rtf -o "$out/pandoc-$name.rtf" "$tmp/$name.odt"
done
echo "written: $(ls $out | wc -l) files"
