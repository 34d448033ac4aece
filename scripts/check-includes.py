#!/usr/bin/env python3
"""Checks the project's own #include lines and file sizes: no file of a layer includes a folder
above it, the include graph between files has no cycle, and no source file (tests, benchmarks
and fuzz targets included) is over 400 lines. Prints one line per finding; exit status 1 when
there is one, 0 when all is well."""
import os
import re
import sys

# What each layer may include besides itself; nothing points upwards. A layer is a folder or a
# sub-folder; a file belongs to the longest one its path starts with.
ALLOWED = {
    "platform": set(),
    "options": {"platform"},
    "discovery/model": {"platform"},
    "discovery/scan": {"platform", "discovery/model"},
    "discovery/assign": {"platform", "discovery/model", "discovery/scan"},
    "transfer": {"platform", "discovery/model", "discovery/scan"},
    "transfer/fleet": {"platform", "discovery/model", "discovery/scan", "transfer"},
    "devsim": {"platform", "options"},
    "cli": {"platform", "options", "discovery/model", "discovery/scan", "discovery/assign",
            "transfer", "transfer/fleet"},
    # gui/ itself holds no sources: a folder of it that no layer names is never included from
    # outside it.
    "gui": set(),
    "gui/shared": {"platform", "options", "discovery/model", "discovery/scan", "discovery/assign",
                   "transfer", "transfer/fleet"},
    "gui/qt": {"platform", "options", "discovery/model", "discovery/scan", "discovery/assign",
               "transfer", "transfer/fleet", "gui/shared"},
    "gui/win32": {"platform", "options", "discovery/model", "discovery/scan", "discovery/assign",
                  "transfer", "transfer/fleet", "gui/shared"},
}
MAX_LINES = 400
SIZE_ONLY = ("tests", "bench", "fuzz")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
# Toolkit and system headers a layer must not see: the core folders and the shared window rules
# use neither Qt nor the Win32 API (system differences live in platform/); the Win32 window uses
# no Qt.
SYSTEM_INCLUDE = re.compile(r'^\s*#\s*include\s+<([^>]+)>')
QT_HEADER = r"Q[A-Za-z]+|Qt[A-Za-z]+/.*"
WIN32_HEADER = r"windows\.h|winsock2\.h|ws2tcpip\.h|iphlpapi\.h|commctrl\.h|shellapi\.h"
NO_TOOLKIT = re.compile(rf"^({QT_HEADER}|{WIN32_HEADER})$")
FORBIDDEN_SYSTEM = {
    "platform": re.compile(rf"^({QT_HEADER})$"),
    "options": NO_TOOLKIT,
    "discovery/model": NO_TOOLKIT,
    "discovery/scan": NO_TOOLKIT,
    "discovery/assign": NO_TOOLKIT,
    "transfer": NO_TOOLKIT,
    "transfer/fleet": NO_TOOLKIT,
    "devsim": NO_TOOLKIT,
    "cli": NO_TOOLKIT,
    "gui/shared": NO_TOOLKIT,
    "gui/win32": re.compile(rf"^({QT_HEADER})$"),
    "gui/qt": re.compile(rf"^({WIN32_HEADER})$"),
}


def layer_of(path):
    """The layer a project path belongs to, or None when it is in none."""
    best = None
    for layer in ALLOWED:
        if path == layer or path.startswith(layer + "/"):
            if best is None or len(layer) > len(best):
                best = layer
    return best


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    graph = {}
    findings = []
    for folder in sorted({layer.split("/")[0] for layer in ALLOWED}):
        for dirpath, _, names in os.walk(os.path.join(root, folder)):
            for name in sorted(names):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(dirpath, name)
                rel = os.path.relpath(path, root)
                with open(path, encoding="utf-8") as f:
                    lines = f.readlines()
                if len(lines) > MAX_LINES:
                    findings.append(f"{rel}: {len(lines)} lines")
                own = layer_of(rel.replace(os.sep, "/"))
                targets = []
                for line in lines:
                    system = SYSTEM_INCLUDE.match(line)
                    if system and own in FORBIDDEN_SYSTEM and FORBIDDEN_SYSTEM[own].match(
                            system.group(1)):
                        findings.append(f"{rel}: includes <{system.group(1)}>")
                    m = INCLUDE.match(line)
                    if not m or "/" not in m.group(1):
                        continue
                    target = m.group(1)
                    top = layer_of(target)
                    if top and own and top != own and top not in ALLOWED[own]:
                        findings.append(f"{rel}: includes {target} from a layer above")
                    targets.append(target)
                graph[rel] = targets
    for folder in SIZE_ONLY:
        for dirpath, _, names in os.walk(os.path.join(root, folder)):
            for name in sorted(names):
                if name.endswith((".h", ".cpp")):
                    path = os.path.join(dirpath, name)
                    with open(path, encoding="utf-8") as f:
                        count = sum(1 for _ in f)
                    if count > MAX_LINES:
                        findings.append(f"{os.path.relpath(path, root)}: {count} lines")
    # Depth-first search for a cycle among the project's files.
    state = {}

    def visit(node, stack):
        state[node] = 1
        stack.append(node)
        for nxt in graph.get(node, []):
            if nxt not in graph:
                continue
            if state.get(nxt) == 1:
                findings.append("include cycle: " + " -> ".join(stack[stack.index(nxt):] + [nxt]))
            elif nxt not in state:
                visit(nxt, stack)
        stack.pop()
        state[node] = 2

    for node in sorted(graph):
        if node not in state:
            visit(node, [])
    for finding in findings:
        print(finding)
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
