#!/usr/bin/env bash
# Takes the README's screenshots of the window (docs/window-selected.png, docs/window-filter.png,
# docs/window-transfer-buttons.png, docs/transfer-progress.png, docs/transfer-done.png,
# docs/window-assign.png, docs/window-rescan-marks.png) under Xvfb, against simulated devices on
# loopback. Needs xvfb-run.
set -euo pipefail
. "$(dirname "$0")/lib/devsim-port.sh"
cd "$(dirname "$0")/.."
preset=${PRESET:-asan}
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j2 --target kandrel-window-shots kandrel-devsim >/dev/null
bin=build/$preset

work=$(mktemp -d)
"$bin/devsim/kandrel-devsim" --config scripts/demo-devices.json --port 0 >"$work/sim.out" &
sim=$!
# The same site a little later: YARD stopped answering, GATE has new firmware, a camera was added.
"$bin/devsim/kandrel-devsim" --port 0 \
  --device "mac=02:00:00:00:00:01,ip=127.0.0.1,netmask=255.255.255.0,version=T3300 V2.00,dhcp_name=FRESH#,password=admin" \
  --device "mac=02:00:00:04:00:02,ip=127.0.0.2,netmask=255.0.0.0,gateway=127.0.0.254,version=T3300 V2.14,dhcp_name=LOBBY-CAM#,time=1765800000,password=admin" \
  --device "mac=02:00:00:00:00:03,ip=127.0.0.3,netmask=255.0.0.0,gateway=127.0.0.254,version=T3300 V2.15,dhcp_name=GATE#,time=1765803600,password=admin" \
  --device "mac=02:00:00:00:00:05,ip=127.0.0.11,netmask=255.0.0.0,gateway=127.0.0.254,version=T3300 V2.15,dhcp_name=DOCK-CAM#,time=1765810800,password=admin" \
  >"$work/later.out" &
later=$!
trap 'kill "$sim" "$later" 2>/dev/null || true; rm -rf "$work"' EXIT
port=$(devsim_ready_port "$work/sim.out" 50) || { echo "the device simulator did not start"; exit 1; }
later_port=$(devsim_ready_port "$work/later.out" 50) || { echo "the second simulator did not start"; exit 1; }
head -c 65536 /dev/urandom >"$work/image.bin"

export XDG_CONFIG_HOME="$work/config" ASAN_OPTIONS=detect_leaks=0  # the stored rectangle stays out of the way; the desktop bus library leaks at exit
timeout 120 xvfb-run -a -s "-screen 0 1024x768x24" \
  "$bin/tests/gui/qt/kandrel-window-shots" "$port" "$work/image.bin" docs "$later_port"
echo "written: docs/window-selected.png docs/window-filter.png docs/window-transfer-buttons.png docs/transfer-progress.png docs/transfer-done.png docs/window-assign.png docs/window-rescan-marks.png"
