#!/usr/bin/env python3
"""Prints one Markdown table from the Google Benchmark JSON files and bench_programs' JSON."""
import json
import sys

out = sys.argv[1]


def gbench(name):
    with open(f"{out}/{name}.json") as f:
        return {b["name"]: b for b in json.load(f)["benchmarks"]}


rows = []
table = gbench("device_table")
add1k = table["BM_AddDevices/1000"]["real_time"]
add10k = table["BM_AddDevices/10000"]["real_time"]
rows.append(("add 1,000 devices to the list", f"{add1k:.3f} ms", ""))
rows.append(("add 10,000 devices to the list", f"{add10k:.3f} ms", ""))
rows.append(("ratio 10,000 / 1,000", f"{add10k / add1k:.1f} x", "target < 20"))
oneAddress = table["BM_AddDevicesOneAddress/10000"]["real_time"]
rows.append(("add 10,000 devices that share one address", f"{oneAddress:.3f} ms",
             f"ratio to 10,000 at distinct addresses {oneAddress / add10k:.2f} (target <= 1.5)"))
sort = table["BM_HeaderClickSort/10000"]["real_time"]
rows.append(("header-click sort, 10,000 rows", f"{sort:.3f} ms", ""))

codec = gbench("checksum")
memcpy = codec["BM_Memcpy"]["real_time"]
for name, label in (("BM_Checksum", "Checksum"), ("BM_Descramble", "Descramble")):
    t = codec[name]["real_time"]
    rows.append((f"{label} 64 MiB (memcpy {memcpy:.1f} ms)", f"{t:.1f} ms",
                 f"memcpy/{label} = {memcpy / t:.2f} (target >= 0.5)"))

for name in ("programs", "reach", "sweep"):
    try:
        with open(f"{out}/{name}.json") as f:
            figures = json.load(f)
    except FileNotFoundError:  # the reach and sweep scans need root
        continue
    for figure in figures:
        value = figure["value"]
        whole = figure["unit"] in ("devices", "datagrams", "addresses/s", "replies")
        text = f"{value:.0f}" if whole else f"{value:.3f}"
        rows.append((figure["name"], f"{text} {figure['unit']}", figure["note"]))

print("| figure | value | note |")
print("|---|---|---|")
for row in rows:
    print("| " + " | ".join(row) + " |")
