#!/usr/bin/env bash
# A whole /16 in the real window under Xvfb: kandrel-devsim --generate 65534 answers on loopback
# (127.1.0.1 onwards), the main window scans it (bench_fleet --scan, the window on an X display)
# while xdotool clicks the "Mac Address" heading every 300 ms, as a person would. Checks that
# every device is listed and that clicks were answered while the list filled, prints when each
# click was sent and answered, and saves docs/fleet-65534.png (scrolled to the last row).
# As root, net.core.rmem_max is raised to 16 MiB for the scan and restored afterwards.
# Needs xvfb-run and xdotool. Usage: scripts/fleet-shot.sh [NICE] (NICE: the window's niceness,
# default 0; on a busy shared machine a negative one keeps the scan's reader fed).
set -euo pipefail
. "$(dirname "$0")/lib/devsim-port.sh"
cd "$(dirname "$0")/.."
niceness="${1:-0}"
devices=65534
build=build/bench
cmake --preset bench -DKANDREL_BUILD_GUI=ON >/dev/null
cmake --build --preset bench -j2 --target bench_fleet kandrel-devsim >/dev/null

work=$(mktemp -d /tmp/kandrel-fleet-shot-XXXXXX)
rmem_path=/proc/sys/net/core/rmem_max
rmem_old=$(cat "$rmem_path")
sim=""
cleanup() {
  [ -n "$sim" ] && kill "$sim" 2>/dev/null || true
  if [ "$(id -u)" = 0 ] && [ "$(cat "$rmem_path")" != "$rmem_old" ]; then
    echo "$rmem_old" >"$rmem_path"
    echo "net.core.rmem_max restored to $rmem_old"
  fi
  rm -rf "$work"
}
trap cleanup EXIT
if [ "$(id -u)" = 0 ] && [ "$rmem_old" -lt 16777216 ]; then
  echo 16777216 >"$rmem_path"
  echo "net.core.rmem_max set from $rmem_old to 16777216 for the scan"
fi

"$build/devsim/kandrel-devsim" --generate "$devices" --port 0 --duration 600 >"$work/sim.out" &
sim=$!
port=$(devsim_ready_port "$work/sim.out" 300) || { echo "the device simulator did not start"; exit 1; }

# Inside the X session: start the window, read where its heading is, click it until the scan
# has ended (the probe exits), bounded by a deadline.
cat >"$work/session.sh" <<'EOF'
set -euo pipefail
QT_QPA_PLATFORM=xcb nice -n "$NICENESS" "$PROBE" --scan "$PORT" --clicks external \
  --screenshot "$SHOT" >"$WORK/probe.out" 2>"$WORK/probe.err" &
probe=$!
for _ in $(seq 300); do
  grep -q '^heading ' "$WORK/probe.out" && break
  sleep 0.1
done
read -r _ x y < <(grep '^heading ' "$WORK/probe.out")
deadline=$((SECONDS + 300))
while kill -0 "$probe" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do
  date +%s%N >>"$WORK/sent"
  xdotool mousemove "$x" "$y" click 1
  sleep 0.3
done
wait "$probe"
EOF
XDG_CONFIG_HOME="$work/config" NICENESS="$niceness" PROBE="$build/bench/bench_fleet" \
  PORT="$port" SHOT="$work/shot.png" WORK="$work" \
  timeout 420 xvfb-run -a -s "-screen 0 1024x768x24" bash "$work/session.sh"

# The picture is kept only when the check passes.
python3 - "$work" "$devices" <<'EOF'
import json, sys
work, devices = sys.argv[1], int(sys.argv[2])
lines = open(f"{work}/probe.out").read().splitlines()
result = json.loads(next(l for l in lines if l.startswith("{")))
sent = [int(t) for t in open(f"{work}/sent").read().split()]
rows, answered = result["click_rows"], result["click_realtime_ns"]
print(f"listed {result['rows']} of {devices} devices, last row {result['last_row']}")
print(f"longest event-loop block {result['longest_block_ms']} ms "
      f"(UI thread's own work in it at most {result['longest_block_cpu_ms']} ms)")
while_filling = [r for r in rows if r < result["rows"]]
print(f"{len(sent)} clicks sent, {len(rows)} answered while the scan ran, "
      f"{len(while_filling)} of them before the list was full")
for r, t in zip(rows, answered):
    before = [s for s in sent if s <= t]
    delay = f"{(t - before[-1]) / 1e6:.0f} ms after the click was sent" if before else "?"
    print(f"  answered with {r} rows listed, {delay}")
ok = result["rows"] == devices and len(while_filling) > 0
print("OK" if ok else "FAILED")
sys.exit(0 if ok else 1)
EOF
cp "$work/shot.png" docs/fleet-65534.png
echo "written: docs/fleet-65534.png"
