#!/usr/bin/env bash
# Builds the tool and shows it with a few simulated devices on loopback, so that a newcomer sees a
# full list at once. (Started without options, kandrel scans the real local network instead.)
set -euo pipefail
. "$(dirname "$0")/lib/devsim-port.sh"
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target kandrel kandrel-cli kandrel-devsim
bin=build/release

out=$(mktemp)
"$bin/devsim/kandrel-devsim" --config scripts/demo-devices.json --port 0 >"$out" &
sim=$!
trap 'kill "$sim" 2>/dev/null || true; rm -f "$out"' EXIT
port=$(devsim_ready_port "$out" 50) || { echo "the device simulator did not start"; exit 1; }
endpoints=(--broadcast 127.255.255.255 --port "$port" --local-port 0)

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  "$bin/gui/qt/kandrel" "${endpoints[@]}"
else
  echo "No display: showing the simulated devices with kandrel-cli scan instead of the window."
  "$bin/cli/kandrel-cli" scan "${endpoints[@]}"
fi
