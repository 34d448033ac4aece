#!/usr/bin/env bash
# Under Xvfb, as a person would: starts the window against simulated devices on loopback, opens
# the filter with Ctrl+F, types "lobby", presses Enter and Ctrl+C, pastes into a text field of
# another program and compares the pasted text with kandrel-cli's list of the same devices
# (filtered the same way, its first eight columns tab-separated). Needs xvfb-run, xdotool and
# python3 with tkinter. Exit status 0 when the texts are equal.
set -euo pipefail
. "$(dirname "$0")/lib/devsim-port.sh"
cd "$(dirname "$0")/.."
preset=${PRESET:-asan}
bin=build/$preset
cmake --build --preset "$preset" -j2 --target kandrel kandrel-cli kandrel-devsim >/dev/null

if [ -z "${KANDREL_IN_XVFB:-}" ]; then
  export KANDREL_IN_XVFB=1
  exec timeout 180 xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi

work=$(mktemp -d)
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$work"; }
trap cleanup EXIT
export XDG_CONFIG_HOME="$work/config" ASAN_OPTIONS=detect_leaks=0

"$bin/devsim/kandrel-devsim" --config scripts/demo-devices.json --port 0 >"$work/sim.out" &
pids+=($!)
port=$(devsim_ready_port "$work/sim.out" 100) || { echo "the device simulator did not start"; exit 1; }
endpoints=(--broadcast 127.255.255.255 --port "$port" --local-port 0)

"$bin/cli/kandrel-cli" scan "${endpoints[@]}" --format csv --filter lobby >"$work/cli.csv"
python3 - "$work/cli.csv" >"$work/expected.txt" <<'PY'
import csv, sys
rows = list(csv.reader(open(sys.argv[1], newline='')))
sys.stdout.write(''.join('\t'.join(r[:8]) + '\n' for r in rows))
PY

"$bin/gui/qt/kandrel" "${endpoints[@]}" &
pids+=($!)
window=$(timeout 60 xdotool search --sync --name "Quorvelin Kandrel 2.0" | head -n 1)
sleep 4  # the first scan lists the devices and ends
xdotool windowfocus --sync "$window"
xdotool key --window "$window" ctrl+f
sleep 0.5
xdotool type --delay 50 lobby
xdotool key Return
sleep 0.5
xdotool key ctrl+c
sleep 0.5

# The text field of another program: the clipboard goes there by Ctrl+V.
python3 - "$work/pasted.txt" <<'PY' &
import sys, tkinter
root = tkinter.Tk()
root.title("paste-target")
text = tkinter.Text(root)
text.pack()
text.focus_set()
def save():
    open(sys.argv[1], "w").write(text.get("1.0", "end-1c"))
    root.destroy()
root.after(6000, save)
root.mainloop()
PY
paster=$!
target=$(timeout 30 xdotool search --sync --name "paste-target" | head -n 1)
xdotool windowfocus --sync "$target"
sleep 0.5
xdotool key --window "$target" ctrl+v
wait "$paster"

# The headings and exactly one device.
[ "$(wc -l <"$work/expected.txt")" -eq 2 ] || { echo "kandrel-cli did not list one device"; exit 1; }
if diff -u "$work/expected.txt" "$work/pasted.txt"; then
  cat "$work/pasted.txt"
  echo "pasted text equals kandrel-cli's filtered list"
else
  echo "pasted text differs from kandrel-cli's filtered list"
  exit 1
fi
