#!/usr/bin/env bash
# Cross-builds the core, the window kandrel.exe, kandrel-cli and kandrel-devsim for Windows (mingw
# preset) and runs their tests under Wine in a private Wine prefix under build/, which is shut
# down at the end.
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
timeout 3600 cmake --build --preset mingw -j "$jobs"
built=$(date +%s)
echo "windows cross build: $((built - start)) s"

mkdir -p "$WINEPREFIX"
# One Wine server for the whole run: left alone, it exits a few seconds after its last program,
# and a test that starts in that moment loses its connection ("recvmsg: Connection reset").
"$wineserver" -k 2>/dev/null || true
"$wineserver" -p </dev/null >/dev/null 2>&1
timeout 300 "$wine" wineboot -i >/dev/null 2>&1
# Every wait of the tests is bounded; this bounds each test and the run as a whole as well.
timeout 1800 ctest --preset mingw -j "$jobs" --timeout 600

# Wine gives a program a console only when it starts on a terminal, so the console tests skip
# under ctest: here they run on a pseudo-terminal, where skipping counts as failing. The
# console's cursor controls are taken out of the log (they also swallow its spaces).
console_log=build/mingw/console-tests.log
timeout 300 script -qec "$wine build/mingw/tests/platform/platform_tests.exe \
    --gtest_filter='TerminalEchoGuardWindowsTest.*:StandardInputWindowsTest.*' --gtest_color=no" \
    /dev/null </dev/null | sed 's/\x1b\[[0-9;?]*[a-zA-Z]//g; s/\r//g' >"$console_log" 2>&1 ||
    { cat "$console_log"; exit 1; }
if grep -q "SKIPPED\|FAILED" "$console_log" || ! grep -q "PASSED" "$console_log"; then
    cat "$console_log"
    exit 1
fi
echo "windows console tests on a pseudo-terminal: passed"

# The default scan (no endpoint option) in network namespaces of its own, against the native
# simulator of the core build (built here when run-tests.sh has not built it already). Wine's
# server is stopped first: the test starts its own inside the tool's namespace.
"$wineserver" -k 2>/dev/null || true
if [ ! -x build/core/devsim/kandrel-devsim ]; then
    cmake --preset core >/dev/null
    cmake --build --preset core -j "$jobs" --target kandrel-devsim >/dev/null
fi
timeout 900 scripts/wine-netns-test.sh build/mingw/cli/kandrel-cli.exe \
    build/core/devsim/kandrel-devsim
# The Win32 window on a private Xvfb display, driven from outside; screenshots are kept.
timeout 900 scripts/wine-window-test.sh build/mingw/gui/win32/kandrel.exe \
    build/core/devsim/kandrel-devsim build/mingw/window-test
echo "windows tests under wine: $(($(date +%s) - built)) s"
