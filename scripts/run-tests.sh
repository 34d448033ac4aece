#!/usr/bin/env bash
# Builds the sanitizer test build and runs every test under AddressSanitizer + UBSan, then a short
# run of every fuzz target. (The tsan preset, `ctest --preset tsan`, repeats the threaded tests
# under ThreadSanitizer; it is not part of this run yet.)
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"
# A short smoke run of every fuzz target from its seed corpus.
scripts/fuzz.sh 15
