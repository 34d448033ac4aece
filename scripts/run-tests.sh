#!/usr/bin/env bash
# First the layering of the sources (no folder includes one above it, no include cycle, no file
# over 400 lines), then the fast lane: the plain build without Qt (the command line, the simulator
# and their tests must build and pass without it) and its tests, stopping at the first failure, so
# that a broken change fails in minutes. Then the long stages: every test under AddressSanitizer +
# UBSan, the threaded tests again under ThreadSanitizer, a short run of every fuzz target, and last
# the Windows cross build with its tests under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
python3 scripts/check-includes.py
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
echo "== fast lane: the build without Qt and its tests" >&2
cmake --preset core >/dev/null
cmake --build --preset core -j "$jobs"
ctest --preset core -j "$jobs" --stop-on-failure
# The command line and the simulator link no Qt library.
for program in build/core/cli/kandrel-cli build/core/devsim/kandrel-devsim; do
    if ldd "$program" | grep -i 'libqt'; then
        echo "$program links Qt" >&2
        exit 1
    fi
done
echo "== long stages" >&2
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$jobs"
ctest --preset tsan -j "$jobs"
# A short smoke run of every fuzz target from its seed corpus.
scripts/fuzz.sh 15
scripts/windows-tests.sh
