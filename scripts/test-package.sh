#!/usr/bin/env bash
# Builds the Debian package, installs it on this machine with apt-get, checks what it installed
# (versions, manual pages, desktop entry, metainfo, icons, lintian), scans the simulator on
# loopback with the installed programs, then removes the package and checks that none of its
# files is left behind. Run as root, after the tests.
set -euo pipefail
. "$(dirname "$0")/lib/devsim-port.sh"
cd "$(dirname "$0")/.."
if [ "$(id -u)" != 0 ]; then
    echo "test-package.sh: needs root (it installs and removes the package)" >&2
    exit 1
fi
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
pass() { echo "ok: $*"; }

# The build's lines go on to standard error too; appending, so that a log file that already holds
# the earlier test stages keeps them.
deb=$(scripts/package.sh | tee -a /dev/stderr | tail -n 1)
version=$(dpkg-deb -f "$deb" Version)
app_id=com.quorvelin.Kandrel
echo "package: $deb (version $version)"

# One installation at a time on this machine.
exec 9>/tmp/kandrel-test-package.lock
flock -w 900 9

export DEBIAN_FRONTEND=noninteractive
apt=(apt-get -y -qq -o DPkg::Lock::Timeout=600)
purge() { "${apt[@]}" purge kandrel >/dev/null; }
sim_pid=
cleanup() {
    [ -z "$sim_pid" ] || kill "$sim_pid" 2>/dev/null || true
    if dpkg-query -W -f='${Status}' kandrel 2>/dev/null | grep -q "ok installed"; then purge; fi
    rm -rf "$work"
}
work=$(mktemp -d)
trap cleanup EXIT

# What the package holds, before it is installed.
dpkg-deb -c "$deb" | awk '{print $1, $6}' | sed 's| \./| /|' >"$work/contents"
rmem_before=$(cat /proc/sys/net/core/rmem_max)

if dpkg-query -W -f='${Status}' kandrel 2>/dev/null | grep -q "ok installed"; then purge; fi
"${apt[@]}" install "$deb" >/dev/null
pass "apt-get install $(basename "$deb")"

# Versions and manual pages.
for program in kandrel-cli kandrel-devsim kandrel; do
    got=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "/usr/bin/$program" --version)
    [ "$got" = "$program $version" ] && pass "$program --version: $got" ||
        fail "$program --version printed '$got'"
    page=$(man -w "$program" 2>/dev/null) && pass "man -w $program: $page" ||
        fail "man -w $program finds no page"
done

# Desktop entry, metainfo, icons, completion, the sysctl example.
desktop=/usr/share/applications/$app_id.desktop
metainfo=/usr/share/metainfo/$app_id.metainfo.xml
desktop-file-validate "$desktop" && pass "desktop-file-validate $desktop" ||
    fail "desktop-file-validate $desktop"
appstreamcli validate --no-net "$metainfo" >"$work/appstream" 2>&1 &&
    pass "appstreamcli validate --no-net $metainfo" ||
    { cat "$work/appstream"; fail "appstreamcli validate $metainfo"; }
for size in 16 32 48 64 128 256; do
    icon=/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png
    file -b "$icon" 2>/dev/null | grep -q "^PNG image data, $size x $size," &&
        pass "icon $size x $size" || fail "no $size x $size PNG at $icon"
done
for program in kandrel-cli kandrel-devsim; do
    completion=/usr/share/bash-completion/completions/$program
    bash -n "$completion" 2>/dev/null && pass "bash completion $program" ||
        fail "bash completion $completion missing or broken"
done
example=/usr/share/doc/kandrel/examples/60-kandrel-rmem-max.conf
grep -q '^net.core.rmem_max *= *[0-9]' "$example" 2>/dev/null && pass "sysctl example $example" ||
    fail "no sysctl example at $example"
[ "$(cat /proc/sys/net/core/rmem_max)" = "$rmem_before" ] && ! grep -q ' /etc/' "$work/contents" &&
    pass "the kernel's settings are untouched (rmem_max $rmem_before, nothing under /etc)" ||
    fail "installing changed the kernel's settings or wrote under /etc"

# lintian: no error; warnings are listed.
lintian --fail-on error --tag-display-limit 0 "$deb" >"$work/lintian" 2>&1 && lintian_ok=1 ||
    lintian_ok=0
echo "lintian tags:"
grep -v "running with root privileges" "$work/lintian" | sed 's/^/    /' || true
if [ "$lintian_ok" = 1 ] && ! grep -q '^E:' "$work/lintian"; then
    pass "lintian: no error ($(grep -c '^W:' "$work/lintian" || true) warnings)"
else
    fail "lintian reports errors"
fi

# The installed kandrel-cli scans the installed simulator on loopback.
/usr/bin/kandrel-devsim --port 0 --duration 120 \
    --device mac=02:00:00:00:0a:01,ip=127.0.0.31 \
    --device mac=02:00:00:00:0a:02,ip=127.0.0.32 >"$work/sim" 2>&1 &
sim_pid=$!
port=$(devsim_ready_port "$work/sim" 200) || port=""
if [ -z "$port" ]; then
    fail "kandrel-devsim did not get ready: $(cat "$work/sim")"
else
    timeout 60 /usr/bin/kandrel-cli scan --format csv --broadcast 127.255.255.255 --port "$port" \
        --local-port 0 >"$work/scan" 2>&1 || true
    grep -q '02:00:00:00:0A:01' "$work/scan" && grep -q '02:00:00:00:0A:02' "$work/scan" &&
        pass "installed kandrel-cli lists both simulated devices on loopback port $port" ||
        fail "installed kandrel-cli scan: $(cat "$work/scan")"
fi
kill "$sim_pid" 2>/dev/null || true
wait "$sim_pid" 2>/dev/null || true
sim_pid=

# Remove, then nothing of the package may be left: no file, and no folder that only it made.
"${apt[@]}" remove kandrel >/dev/null
pass "apt-get remove kandrel"
while read -r mode path; do
    path=${path%/}
    [ -n "$path" ] || continue
    if [ "${mode:0:1}" = d ]; then
        if [ -d "$path" ] && [ -z "$(ls -A "$path")" ] && ! dpkg -S "$path" >/dev/null 2>&1; then
            fail "empty folder left behind: $path"
        fi
    elif [ -e "$path" ] || [ -L "$path" ]; then
        fail "file left behind: $path"
    fi
done <"$work/contents"
[ ! -e /usr/share/doc/kandrel ] && pass "nothing of the package is left" ||
    fail "/usr/share/doc/kandrel is left behind"
# It has no configuration files, so nothing is kept for a purge either.
dpkg-query -W -f='${Status}' kandrel 2>/dev/null | grep -q "not-installed" ||
    ! dpkg-query -W kandrel >/dev/null 2>&1 && pass "dpkg keeps no trace of kandrel" ||
    fail "dpkg still lists kandrel: $(dpkg-query -W -f='${Status}' kandrel)"

if [ "$failures" -gt 0 ]; then
    echo "test-package.sh: $failures check(s) failed" >&2
    exit 1
fi
echo "test-package.sh: every check passed"
