#!/usr/bin/env bash
# Sets up what is missing, builds a release build and starts Quorvell with the given files.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh  # installs the missing Debian packages with apt-get
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_TESTS=OFF -DQV_BENCH=OFF >/dev/null
cmake --build build/release --target Quorvell
exec build/release/bin/Quorvell "$@"
