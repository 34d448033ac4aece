#!/usr/bin/env bash
# kandrel.exe, the Win32 window, under Wine on a private Xvfb display scans 10,000 devices played
# by the native simulator on loopback (127.1.0.1 onwards, endpoint overrides), RUNS times, one
# scan per start of the program. Per run it prints the rows listed and the longest time the
# window's message loop did not come round during the scan, both from the program's own report
# (KANDREL_WINDOW_REPORT, "scan ended rows N longest-loop-block-ms X"), and the time from the
# program's start to the scan's end. Under Windows there is no drop count, so the scan makes one
# round and the kernel's receive buffer decides what survives the burst: run as root, the script
# raises net.core.rmem_max to what the scan asks for (32 MiB) and puts the old value back at the
# end; otherwise the cap stays as it is (it says which). The first run's window is saved as
# OUT-FOLDER/window-10000.png.
# Usage: wine-window-bench.sh KANDREL.EXE NATIVE-KANDREL-DEVSIM [RUNS] [OUT-FOLDER]
set -euo pipefail
. "$(dirname "$0")/lib/wine-display.sh"
. "$(dirname "$0")/lib/devsim-port.sh"
exe=$(realpath "$1")
devsim=$(realpath "$2")
runs="${3:-3}"
out=$(realpath -m "${4:-build/mingw/window-bench}")
devices=10000
granted=33554432  # the receive buffer the scan asks for
begin_session
mkdir -p "$out"
rmem=/proc/sys/net/core/rmem_max
old_rmem=""

cleanup() {
    stop_session
    if [ -n "$old_rmem" ]; then echo "$old_rmem" >"$rmem" && echo "net.core.rmem_max restored to $old_rmem"; fi
}
trap cleanup EXIT
fail() {
    echo "wine window bench: FAILED: $*" >&2
    for f in "$work"/report-*.log "$work/devsim.log"; do
        [ -f "$f" ] && { echo "--- $f" >&2; tail -20 "$f" >&2; }
    done
    exit 1
}

if [ "$(id -u)" = 0 ] && [ -w "$rmem" ]; then
    old_rmem=$(cat "$rmem")
    echo "$granted" >"$rmem"
    cap_note="net.core.rmem_max raised from $old_rmem to $granted for this run (buffer granted)"
else
    cap_note="net.core.rmem_max left at $(cat "$rmem") (not root)"
fi

start_display
# A window of a known size (the stored rectangle).
prepare_prefix Left=1 Top=1 Right=801 Bottom=721

"$devsim" --generate "$devices" --port 0 --duration 1800 >"$work/devsim.log" 2>&1 &
pids+=($!)
port=$(devsim_ready_port "$work/devsim.log" 300) || fail "the simulator did not start"

echo "Wine $("$wine" --version 2>/dev/null), $(nproc) cores; $cap_note"
echo "Load at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
for run in $(seq "$runs"); do
    report="$work/report-$run.log"
    start=$(date +%s.%N)
    KANDREL_WINDOW_REPORT="$(winepath -w "$report" 2>/dev/null || echo "Z:${report//\//\\}")" \
        "$wine" "$exe" --broadcast 127.255.255.255 --port "$port" --local-port 0 \
        >"$work/kandrel-$run.log" 2>&1 &
    pid=$!
    pids+=("$pid")
    wait_for 1200 grep -q "^scan ended " "$report" || fail "run $run: the scan did not end"
    ended=$(date +%s.%N)
    read -r rows block gap < <(sed -n \
        's/^scan ended rows \([0-9]*\) longest-loop-block-ms \([0-9.]*\) longest-timer-gap-ms \([0-9.]*\)$/\1 \2 \3/p' \
        "$report" | head -1)
    printf 'run %d: %d of %d devices listed, longest message-loop block %s ms (timers waited up to %s ms), start to scan end %.2f s\n' \
        "$run" "$rows" "$devices" "$block" "$gap" "$(awk "BEGIN { print $ended - $start }")"
    main=$(window "^Quorvelin Kandrel 2.0$")
    if [ "$run" = 1 ]; then
        sleep 1  # the status line's next refresh
        import -window root "$out/window-$devices.png" 2>/dev/null || true
    fi
    if [ -n "$main" ]; then
        eval "$(xdotool getwindowgeometry --shell "$main")"
        xdotool mousemove $((X + WIDTH / 2)) $((Y + 10)) key Escape
    fi
    wait_for 100 sh -c "! kill -0 $pid 2>/dev/null" || kill "$pid" 2>/dev/null || true
done
echo "Load at the end:   $(cut -d' ' -f1-3 /proc/loadavg)"
echo "window: $out/window-$devices.png"
