#!/usr/bin/env bash
# kandrel.exe, the Win32 window, under Wine on a private Xvfb display against the native simulator
# on loopback (endpoint overrides): the rows appear; a double-click on the row at 127.0.0.1 opens
# the configure dialog "Kandrel"; OK sends the configure request (the settings warning answered
# Yes) and the list fills again; a firmware upload from the transfer dialog logs its lines;
# Export List... from the list's context menu writes the rows to a file. The
# test clicks where the program's own report (KANDREL_WINDOW_REPORT) says its rows and buttons
# are, and asserts on that report and on the simulator's log. Screenshots go to OUT-FOLDER.
# Usage: wine-window-test.sh KANDREL.EXE NATIVE-KANDREL-DEVSIM [OUT-FOLDER]
set -euo pipefail
. "$(dirname "$0")/lib/wine-display.sh"
. "$(dirname "$0")/lib/devsim-port.sh"
exe=$(realpath "$1")
devsim=$(realpath "$2")
out=$(realpath -m "${3:-build/mingw/window-test}")
begin_session
mkdir -p "$out"
report="$work/report.log"
trap stop_session EXIT
fail() {
    echo "wine window test: FAILED: $*" >&2
    for f in "$report" "$work/devsim.log" "$work/kandrel.log"; do
        [ -f "$f" ] && { echo "--- $f" >&2; tail -40 "$f" >&2; }
    done
    shot failure || true
    exit 1
}
shot() { import -window root "$out/$1.png" 2>/dev/null; }
# Keys reach a Wine window only while the pointer is over it.
point_at() {
    local id=$1
    eval "$(xdotool getwindowgeometry --shell "$id")"
    xdotool mousemove $((X + WIDTH / 2)) $((Y + 10))
}

start_display
# The transfer buttons shown, and a window tall enough for them (the stored rectangle).
prepare_prefix ShowTransferButtons=1 Left=1 Top=1 Right=801 Bottom=721

"$devsim" --port 0 --duration 300 \
    --device "mac=02:00:00:04:00:01,ip=127.0.0.1,netmask=255.0.0.0,version=W1,dhcp_name=loop,time=60,password=secret" \
    --device "mac=02:00:00:00:00:02,ip=127.0.0.2,netmask=255.0.0.0,version=W2,dhcp_name=two,time=60,password=secret" \
    >"$work/devsim.log" 2>&1 &
pids+=($!)
port=$(devsim_ready_port "$work/devsim.log" 100) || fail "the simulator did not start"

printf 'x' >"$work/image.bin"
head -c 4096 /dev/urandom >>"$work/image.bin"
KANDREL_WINDOW_REPORT="$(winepath -w "$report" 2>/dev/null || echo "Z:${report//\//\\}")" \
    "$wine" "$exe" --broadcast 127.255.255.255 --port "$port" --local-port 0 \
    >"$work/kandrel.log" 2>&1 &
pids+=($!)

wait_for 300 window "^Quorvelin Kandrel 2.0$" || fail "the main window did not open"
wait_for 300 grep -q "^painted" "$report" || fail "the main window reported no paint"
wait_for 100 grep -q "^rows 2 " "$report" || fail "the two devices were not listed"
main=$(window "^Quorvelin Kandrel 2.0$")
# The scan's quiet second: Rescan is enabled again, and the status line says what the scan did.
wait_for 50 grep -q "^status 2 devices  |  Lost replies: cannot be known on this system" "$report" ||
    fail "the status line did not say that lost replies cannot be known"
shot main-window

# The row at 127.0.0.1 opens the configure dialog on a double-click.
read -r x y < <(grep "^row [0-9]* 127.0.0.1 " "$report" | tail -1 | cut -d' ' -f4-5)
xdotool mousemove "$x" "$y" click --repeat 2 --delay 80 1
wait_for 100 window "^Kandrel$" || fail "a double-click did not open the configure dialog"
dialog=$(window "^Kandrel$")
read -r ix iy < <(grep "^configure ip " "$report" | tail -1 | cut -d' ' -f3-4)
read -r px py < <(grep "^configure password " "$report" | tail -1 | cut -d' ' -f3-4)
xdotool mousemove "$ix" "$iy" click 1
xdotool type --delay 60 "127.0.0.9"
xdotool mousemove "$px" "$py" click 1
xdotool type --delay 60 "secret"
shot configure-dialog
point_at "$dialog"
xdotool key Return
# A loopback address is a reason to ask: Yes sends the settings.
wait_for 100 window "^kandrel$" || fail "no settings warning"
point_at "$(window "^kandrel$")"
xdotool key alt+y
wait_for 100 grep -q "configure applied mac=02:00:00:04:00:01 ip=127.0.0.9" "$work/devsim.log" ||
    fail "the configure request did not reach the simulator"
wait_for 100 grep -q "^row [0-9]* 127.0.0.9 " "$report" || fail "the list did not fill again"

# A firmware upload from the transfer dialog, for the device that takes transfers.
read -r x y < <(grep "^row [0-9]* 127.0.0.9 " "$report" | tail -1 | cut -d' ' -f4-5)
xdotool mousemove "$x" "$y" click 1
read -r fx fy < <(grep "^button firmware " "$report" | tail -1 | cut -d' ' -f3-4)
sleep 0.5
xdotool mousemove "$fx" "$fy" click 1
wait_for 150 window "^Firmware Update$" || fail "no file dialog"
point_at "$(window "^Firmware Update$")"
xdotool type --delay 30 "$(winepath -w "$work/image.bin" 2>/dev/null || echo "Z:${work//\//\\}\\image.bin")"
xdotool key Return
wait_for 150 grep -q "^log " "$report" || fail "the transfer dialog logged nothing"
wait_for 300 grep -q "^log Done\.$" "$report" || fail "the upload did not end with Done."
grep -q "tcp-firmware length=4097" "$work/devsim.log" || fail "the simulator got no firmware"
shot transfer-dialog
point_at "$(window "^Dialog$")"
xdotool key Escape
wait_for 50 sh -c "! xdotool search --onlyvisible --name '^Dialog$'" || fail "the dialog stayed open"
# Export List... from the list's context menu (its last entry) writes the rows to a CSV file.
read -r x y < <(grep "^row [0-9]* 127.0.0.9 " "$report" | tail -1 | cut -d' ' -f4-5)
xdotool mousemove "$x" "$y" click 3
sleep 0.5
xdotool key Up Return
wait_for 150 window "^Export List$" || fail "Export List... opened no file dialog"
point_at "$(window "^Export List$")"
xdotool type --delay 30 "$(winepath -w "$work/list.csv" 2>/dev/null || echo "Z:${work//\//\\}\\list.csv")"
xdotool key Return
wait_for 100 grep -q "127.0.0.9" "$work/list.csv" || fail "the exported list has no row at 127.0.0.9"
grep -q "127.0.0.2" "$work/list.csv" || fail "the exported list lacks a row"
point_at "$main"
xdotool key Escape
echo "wine window test: rows, configure, firmware upload and list export passed"
