#!/usr/bin/env bash
# Takes the README's screenshots of the window (docs/window-selected.png, docs/window-filter.png,
# docs/window-transfer-buttons.png, docs/transfer-progress.png, docs/transfer-done.png,
# docs/window-assign.png)
# under Xvfb, against simulated devices on loopback. Needs xvfb-run.
set -euo pipefail
. "$(dirname "$0")/lib/devsim-port.sh"
cd "$(dirname "$0")/.."
preset=${PRESET:-asan}
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j2 --target kandrel-window-shots kandrel-devsim
bin=build/$preset

work=$(mktemp -d)
"$bin/devsim/kandrel-devsim" --config scripts/demo-devices.json --port 0 >"$work/sim.out" &
sim=$!
trap 'kill "$sim" 2>/dev/null || true; rm -rf "$work"' EXIT
port=$(devsim_ready_port "$work/sim.out" 50) || { echo "the device simulator did not start"; exit 1; }
head -c 65536 /dev/urandom >"$work/image.bin"

export XDG_CONFIG_HOME="$work/config"  # the stored rectangle of this run stays out of the way
timeout 120 xvfb-run -a -s "-screen 0 1024x768x24" \
  "$bin/tests/gui/qt/kandrel-window-shots" "$port" "$work/image.bin" docs
echo "written: docs/window-selected.png docs/window-filter.png docs/window-transfer-buttons.png docs/transfer-progress.png docs/transfer-done.png docs/window-assign.png"
