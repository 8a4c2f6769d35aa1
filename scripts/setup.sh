#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks for building, running and testing.
# Does nothing when everything is present.
#   scripts/setup.sh          what building and running need
#   scripts/setup.sh --tests  also the peers and tools the tests check against
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev
  zlib1g-dev libjpeg-dev libicu-dev libasound2-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  fonts-liberation2 fonts-dejavu-core fonts-crosextra-carlito fonts-crosextra-caladea
  libxkbcommon-dev xkb-data libxcb1-dev libxcb-xkb-dev
  wamerican-large wbritish-large wamerican codespell
  wamerican-small
  mythes-en-us
  hyphen-en-us hyphen-de
  tango-icon-theme
)
if [ "${1:-}" = "--tests" ]; then
  # Peers that read back what we write, and tools that make and check fixtures.
  packages+=(libreoffice-writer-nogui libreoffice-draw-nogui imagemagick python3 python3-html5lib python3-olefile poppler-utils libgsf-bin unzip zip xvfb xauth xdotool
    xdg-utils shared-mime-info desktop-file-utils python3-docx cups cups-client printer-driver-cups-pdf
    libtiff-tools)
  # Spreadsheets saved as CSV for the address import tests.
  packages+=(libreoffice-calc-nogui)
  # The e-book checker and a second reader of what the e-book writer makes.
  packages+=(epubcheck pandoc)
  # The download tests' server certificate is made with openssl.
  packages+=(openssl)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
