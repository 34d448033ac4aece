#!/usr/bin/env bash
# Cross-builds the core, kandrel-cli and kandrel-devsim for Windows (mingw preset) and runs their
# tests under Wine in a private Wine prefix under build/, which is shut down at the end.
# Prints the time of the cross build and of the Wine test run.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
export WINEDEBUG=-all
export WINEPREFIX="$PWD/build/mingw/wineprefix"
export WINEDLLOVERRIDES="mscoree,mshtml="  # no .NET or Gecko installer prompts
trap '"$wineserver" -k 2>/dev/null || true' EXIT

start=$(date +%s)
cmake --preset mingw >/dev/null
cmake --build --preset mingw -j "$jobs"
built=$(date +%s)
echo "windows cross build: $((built - start)) s"

mkdir -p "$WINEPREFIX"
timeout 300 "$wine" wineboot -i >/dev/null 2>&1
# Every wait of the tests is bounded; this bounds the run as a whole as well.
timeout 1800 ctest --preset mingw -j "$jobs"
echo "windows tests under wine: $(($(date +%s) - built)) s"
