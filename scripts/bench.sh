#!/usr/bin/env bash
# Builds the benchmarks (preset "bench", with the window) and runs them all on loopback; prints the
# machine and one table. As root, the scan benchmark also runs with net.core.rmem_max at the
# kernel default (212992) and raised to 16 MiB, and restores it afterwards (it says so); the
# window's scans of a whole /16 (65,534 devices) run with it raised to 16 MiB, then restored; the
# Win32 window's scans under Wine (when built) with it raised to 32 MiB, then restored.
# The machine may be shared: the load at the start and at the end is printed with the figures.
# Usage: scripts/bench.sh [rounds]
set -euo pipefail
cd "$(dirname "$0")/.."
rounds="${1:-3}"
build=build/bench
cmake --preset bench -DKANDREL_BUILD_GUI=ON >/dev/null
cmake --build --preset bench -j2 >/dev/null
load_start="$(uptime)"
out="$(mktemp -d /tmp/kandrel-bench-out-XXXXXX)"
trap 'rm -rf "$out"' EXIT

"$build/bench/bench_device_table" --benchmark_out="$out/device_table.json" \
    --benchmark_out_format=json >&2
"$build/bench/bench_checksum" --benchmark_out="$out/checksum.json" \
    --benchmark_out_format=json >&2
"$build/bench/bench_programs" --devsim "$build/devsim/kandrel-devsim" \
    --cli "$build/cli/kandrel-cli" --window "$build/bench/bench_window" \
    --fleet "$build/bench/bench_fleet" --rounds "$rounds" --out "$out/programs.json" >&2
# The window's list with 6,553 and 65,534 devices: adds, header-click sort, memory (offscreen).
"$build/bench/bench_fleet" >"$out/fleet.md" 2>/dev/null
# The window: start-up against a bare Qt dialog, and memory per listed device (offscreen).
"$build/bench/bench_window" >"$out/window.md" 2>/dev/null
# Firmware of 64 MiB to 8 simulated devices with --jobs 4 against one device alone.
"$build/bench/bench_firmware_fleet" --devsim "$build/devsim/kandrel-devsim" \
    --cli "$build/cli/kandrel-cli" --rounds "$rounds" >"$out/firmware_fleet.md"
# As root: a range search over 65,534 devices and a broadcast scan with extra rounds, both with
# net.core.rmem_max at the kernel default and the scanner without CAP_NET_ADMIN.
"$build/bench/bench_reach" --devsim "$build/devsim/kandrel-devsim" \
    --cli "$build/cli/kandrel-cli" --out "$out/reach.json" >&2
# As root: 8,000 devices on a /18 through a veth in namespaces of its own, at the kernel default
# cap: the scans that sweep for lost replies, beside a bare one-round reader.
"$build/bench/bench_sweep" --devsim "$build/devsim/kandrel-devsim" \
    --cli "$build/cli/kandrel-cli" --out "$out/sweep.json" >&2

# The Win32 window under Wine scanning 10,000 devices, when the mingw preset has built it
# (scripts/windows-tests.sh) and Wine and Xvfb are there; as root with the buffer granted.
if [ -x build/mingw/gui/win32/kandrel.exe ] && [ -x /usr/lib/wine/wine64 ] &&
    command -v Xvfb >/dev/null; then
    scripts/wine-window-bench.sh build/mingw/gui/win32/kandrel.exe "$build/devsim/kandrel-devsim" \
        "$rounds" >"$out/wine-window.md"
fi

echo "Machine: $(nproc) cores, $(lscpu | sed -n 's/^Model name: *//p' | head -1)," \
     "$(free -g | awk '/^Mem:/ {print $2}') GiB memory, load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "Load at the start: $load_start"
echo "Load at the end:   $(uptime)"
echo
python3 bench/make_table.py "$out"
cat "$out/window.md" "$out/fleet.md" "$out/firmware_fleet.md"
if [ -f "$out/wine-window.md" ]; then cat "$out/wine-window.md"; fi
