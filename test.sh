#!/usr/bin/env bash
# Sets up what is missing, then builds and runs every test: a plain debug build, the same
# tests under AddressSanitizer and UndefinedBehaviorSanitizer, an optimised build of it all
# (built only), and the fuzz targets over their seed corpora. Exits non-zero when anything
# fails.
#   ./test.sh              everything
#   ./test.sh --quick      the plain build only
#   QV_JOBS=N ./test.sh    build and test with N jobs (default: all cores)
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh --tests  # installs the missing Debian packages with apt-get

quick=0
[ "${1:-}" = "--quick" ] && quick=1
jobs=${QV_JOBS:-$(nproc)}
export QT_QPA_PLATFORM=offscreen

build_and_test() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 600
}

echo "== tests"
build_and_test build/test -DCMAKE_BUILD_TYPE=Debug -DQV_BENCH=ON
[ $quick = 1 ] && exit 0

echo "== tests under sanitizers"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Leaks of system libraries (the D-Bus connection of Qt's X11 platform) are not ours.
export LSAN_OPTIONS="suppressions=\"$PWD/tests/lsan-suppressions.txt\""
# Line tables are enough for the sanitizers' stack traces and keep this build a fraction of the
# debug build's size on disk.
build_and_test build/sanitize -DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=ON -DQV_BENCH=OFF \
  -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1

echo "== optimised build with the tests (built, not run: GCC warns of more at -O2)"
cmake -S . -B build/relwithdebinfo -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_BENCH=ON \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" >/dev/null
cmake --build build/relwithdebinfo -j "$jobs"

echo "== release build of the programs"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_TESTS=OFF -DQV_BENCH=OFF >/dev/null
cmake --build build/release -j "$jobs" --target Quorvell quorvell16en

if command -v clang++ >/dev/null; then
  echo "== fuzz targets over their seed corpora"
  cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_FUZZ=ON \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
  cmake --build build/fuzz -j "$jobs"
  for target in build/fuzz/fuzz/fuzz_*; do
    [ -x "$target" ] || continue
    name=$(basename "$target")
    corpus=fuzz/corpus/${name#fuzz_}
    mkdir -p "$corpus"
    echo "-- $name"
    # The seeds once, then a short run of new inputs into a scratch corpus.
    scratch=$(mktemp -d)
    "$target" -runs=2000 -max_total_time=20 -artifact_prefix=build/fuzz/ "$scratch" "$corpus" >"build/fuzz/$name.log" 2>&1 \
      || { cat "build/fuzz/$name.log"; rm -rf "$scratch"; exit 1; }
    rm -rf "$scratch"
  done
fi
echo "all tests passed"
