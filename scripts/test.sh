#!/usr/bin/env bash
# Builds everything and runs the whole test suite twice: a normal build with
# the player tests, and a build under AddressSanitizer and
# UndefinedBehaviorSanitizer with the unit tests (both replay the fuzz
# targets' regression inputs).  Then builds the fuzz targets with clang in
# build-fuzz/ and runs each for a few seconds from its seeds.  Installs what
# is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTULO_SANITIZE=ON -DTULO_BUILD_BENCH=OFF
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" -LE player

cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DTULO_FUZZ=ON -DTULO_BUILD_TESTS=OFF -DTULO_BUILD_BENCH=OFF
cmake --build build-fuzz -j "$jobs"
rm -rf build-fuzz/seeds
build/fuzz_seeds build-fuzz/seeds
ctest --test-dir build-fuzz --output-on-failure -j "$jobs" -L fuzz
