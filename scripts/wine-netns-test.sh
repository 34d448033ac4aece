#!/usr/bin/env bash
# kandrel-cli.exe under Wine with no endpoint option, in a network namespace of its own joined by
# a veth pair to another where the native simulator plays one device: the default scan lists the
# device with the interface it answered on, and a configure request reaches it. The tool's
# namespace has no default route, so the limited broadcast leaves only because the tool sends it
# out of each interface itself. Wine's server and boot run inside the tool's namespace with a
# prefix of this test's own, or Wine would list another namespace's interfaces.
# Usage: wine-netns-test.sh KANDREL-CLI.EXE NATIVE-KANDREL-DEVSIM. Needs root; skips otherwise.
set -euo pipefail
cli=$(realpath "$1")
devsim=$(realpath "$2")
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver

if [ "$(id -u)" != 0 ]; then
    echo "wine netns test: skipped: needs root to create network namespaces"
    exit 0
fi
id=$$
tool=kw${id}t
sim=kw${id}s
veth_tool=kwv${id}t
veth_sim=kwv${id}s
work=$(mktemp -d)
devsim_pid=
export WINEPREFIX="$work/prefix" WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

cleanup() {
    [ -n "$devsim_pid" ] && kill "$devsim_pid" 2>/dev/null && wait "$devsim_pid" 2>/dev/null
    ip netns exec "$tool" "$wineserver" -k 2>/dev/null || true
    ip netns del "$tool" 2>/dev/null || true
    ip netns del "$sim" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "wine netns test: FAILED: $*" >&2
    for f in "$work"/*.log; do echo "--- $f" >&2; cat "$f" >&2; done
    exit 1
}

if ! ip netns add "$tool" 2>/dev/null; then
    echo "wine netns test: skipped: cannot create a network namespace"
    exit 0
fi
ip netns add "$sim"
ip link add "$veth_tool" netns "$tool" type veth peer name "$veth_sim" netns "$sim"
ip -n "$tool" addr add 198.18.0.1/24 dev "$veth_tool"
ip -n "$tool" link set lo up
ip -n "$tool" link set "$veth_tool" up
ip -n "$sim" addr add 198.18.0.2/24 dev "$veth_sim"
ip -n "$sim" addr add 198.18.0.10/32 dev "$veth_sim"
ip -n "$sim" addr add 198.18.0.50/32 dev "$veth_sim"  # the address configure gives it
ip -n "$sim" link set lo up
ip -n "$sim" link set "$veth_sim" up

ip netns exec "$sim" "$devsim" --duration 300 --device \
    "mac=02:00:00:00:00:01,ip=198.18.0.10,netmask=255.255.255.0,gateway=198.18.0.1,version=W1,dhcp_name=wdev,time=60,password=secret" \
    >"$work/devsim.log" 2>&1 &
devsim_pid=$!
for _ in $(seq 100); do grep -q "ready port=1532" "$work/devsim.log" && break; sleep 0.1; done
grep -q "ready port=1532" "$work/devsim.log" || fail "the simulator did not start"

# Wine's output goes to files: its services inherit the descriptors and outlive the program.
mkdir -p "$WINEPREFIX"
ip netns exec "$tool" "$wineserver" -p >"$work/wineserver.log" 2>&1
ip netns exec "$tool" timeout 300 "$wine" wineboot -i >"$work/wineboot.log" 2>&1 ||
    fail "wineboot did not finish"

ip netns exec "$tool" timeout 120 "$wine" "$cli" scan --format csv \
    >"$work/scan.log" 2>"$work/scan-err.log" || fail "scan ended with $?"
row="02:00:00:00:00:01,198.18.0.10,false,wdev,255.255.255.0,198.18.0.1,W1,"
grep -q "^$row" "$work/scan.log" || fail "the scan did not list the device"
# Wine names an adapter after the host's interface; the reply came in on the veth.
grep "^$row" "$work/scan.log" | grep -q ",$veth_tool,true,false" ||
    fail "the device's row does not name the interface it answered on"
# A scan that lists its devices says nothing more, on Windows too.
[ ! -s "$work/scan-err.log" ] || fail "the scan wrote to standard error"

printf 'secret\n' | ip netns exec "$tool" timeout 120 "$wine" "$cli" configure 02:00:00:00:00:01 \
    --ip 198.18.0.50 --netmask 255.255.255.0 --gateway 198.18.0.1 \
    >"$work/configure.log" 2>"$work/configure-err.log" || fail "configure ended with $?"
grep -q "02:00:00:00:00:01 198.18.0.10 198.18.0.50" "$work/configure.log" ||
    fail "configure did not report the new address"
grep -q "configure applied mac=02:00:00:00:00:01 ip=198.18.0.50" "$work/devsim.log" ||
    fail "the simulator did not apply the settings"
echo "wine netns test: default scan and configure passed"
