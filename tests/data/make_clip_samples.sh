#!/usr/bin/env bash
# Regenerates the HTML that LibreOffice Writer (Debian package libreoffice-writer-nogui) puts
# out for the formatting sample, as the clipboard tests offer it beside LibreOffice's RTF
# (rtf/lo-formatting.rtf). The generated file is committed, so the tests need no LibreOffice.
set -euo pipefail
cd "$(dirname "$0")"
mkdir -p clip
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
soffice --headless --norestore -env:UserInstallation=file://$tmp/profile \
  --convert-to 'html:HTML (StarWriter)' --outdir "$tmp" rtf/lo-formatting.rtf >/dev/null 2>&1
mv "$tmp/lo-formatting.html" clip/lo-formatting.html
echo "written: clip/lo-formatting.html"
