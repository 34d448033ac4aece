#!/usr/bin/env bash
# Takes docs/window-firmware-fleet.png: "Firmware to Several Devices..." during a run under Xvfb,
# against the simulated devices of scripts/demo-fleet-devices.json on loopback (one of them
# flashes for a few seconds, one refuses the image, one has another version, one is of a kind
# that takes no transfers).
# Needs xvfb-run.
set -euo pipefail
. "$(dirname "$0")/lib/devsim-port.sh"
cd "$(dirname "$0")/.."
preset=${PRESET:-asan}
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j2 --target kandrel-fleet-dlg-shot kandrel-devsim
bin=build/$preset

work=$(mktemp -d)
"$bin/devsim/kandrel-devsim" --config scripts/demo-fleet-devices.json --port 0 >"$work/sim.out" &
sim=$!
trap 'kill "$sim" 2>/dev/null || true; rm -rf "$work"' EXIT
port=$(devsim_ready_port "$work/sim.out" 50) || { echo "the device simulator did not start"; exit 1; }
head -c 262144 /dev/urandom >"$work/image.bin"

export XDG_CONFIG_HOME="$work/config" ASAN_OPTIONS=detect_leaks=0  # the stored rectangle stays out of the way; the desktop bus library leaks at exit
timeout 120 xvfb-run -a -s "-screen 0 1024x768x24" \
  "$bin/tests/gui/qt/kandrel-fleet-dlg-shot" "$port" 5 "$work/image.bin" \
  docs/window-firmware-fleet.png
echo "written: docs/window-firmware-fleet.png"
