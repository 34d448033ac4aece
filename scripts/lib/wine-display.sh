# Helpers for running kandrel.exe under Wine on a private Xvfb display; sourced by the Wine window
# scripts, which then call begin_session and define fail.

# A work folder, a Wine prefix in it and a display number of this run's own; stop_session ends
# what the run started (the Wine server, the processes in pids) and removes the folder.
begin_session() {
    wine=/usr/lib/wine/wine64
    wineserver=/usr/lib/wine/wineserver
    work=$(mktemp -d)
    export WINEPREFIX="$work/prefix" WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    export DISPLAY=":$((50 + $$ % 200))"
    pids=()
}

stop_session() {
    "$wineserver" -k 2>/dev/null || true
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}

# Waits up to $1 tenths of a second for `$2...` to succeed.
wait_for() {
    local tries=$1
    shift
    for _ in $(seq "$tries"); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
    return 1
}

# The id of the visible window whose name matches $1 (no window manager: --onlyvisible).
window() { xdotool search --onlyvisible --name "$1" | head -1; }

# Starts Xvfb on $DISPLAY and waits for it.
start_display() {
    Xvfb "$DISPLAY" -screen 0 1280x900x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
    pids+=($!)
    wait_for 50 xdpyinfo || wait_for 50 xdotool getmouselocation || fail "no X display"
}

# A prefix of the script's own: no window manager wait on every close, the fonts Wine's dialogs
# use, and the window's stored values given as NAME=VALUE arguments (under its registry key).
prepare_prefix() {
    mkdir -p "$WINEPREFIX"
    timeout 300 "$wine" wineboot -i >"$work/wineboot.log" 2>&1 || fail "wineboot did not finish"
    timeout 60 "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
    local value
    for value in "$@"; do
        timeout 60 "$wine" reg add 'HKCU\Software\Quorvelin\Kndrl' /v "${value%=*}" \
            /d "${value#*=}" /f >/dev/null 2>&1
    done
    if [ -d /usr/share/wine/fonts ]; then
        cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
    fi
}
