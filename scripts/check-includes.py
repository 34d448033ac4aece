#!/usr/bin/env python3
"""Checks the project's own #include lines and file sizes: no file of a layer includes a folder
above it, the include graph between files has no cycle, and no source file (tests, benchmarks
and fuzz targets included) is over 400 lines. Prints one line per finding; exit status 1 when
there is one, 0 when all is well."""
import os
import re
import sys

# What each folder may include besides itself; nothing points upwards.
ALLOWED = {
    "platform": set(),
    "discovery": {"platform"},
    "transfer": {"platform", "discovery"},
    "devsim": {"platform"},
    "cli": {"platform", "discovery", "transfer"},
    "gui/shared": {"platform", "discovery", "transfer"},
    "gui/qt": {"platform", "discovery", "transfer", "gui/shared"},
    "gui/win32": {"platform", "discovery", "transfer", "gui/shared"},
}
MAX_LINES = 400
SIZE_ONLY = ("tests", "bench", "fuzz")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
# Toolkit and system headers a layer must not see: the shared window rules use neither Qt nor
# the Win32 API.
SYSTEM_INCLUDE = re.compile(r'^\s*#\s*include\s+<([^>]+)>')
FORBIDDEN_SYSTEM = {
    "gui/shared": re.compile(r"^(Q[A-Za-z]+|Qt[A-Za-z]+/.*|windows\.h|winsock2\.h|commctrl\.h)$"),
}


def layer_of(path):
    """The layer a project path belongs to ("gui/qt/x.h" -> "gui/qt"); None outside them."""
    parts = path.split("/")
    for depth in (2, 1):
        key = "/".join(parts[:depth])
        if len(parts) > depth and key in ALLOWED:
            return key
    if parts[0] == "gui":
        return "gui"  # a folder of gui/ that no layer names: never allowed from outside it
    return None


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    graph = {}
    findings = []
    for folder in ALLOWED:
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
                targets = []
                for line in lines:
                    system = SYSTEM_INCLUDE.match(line)
                    if system and folder in FORBIDDEN_SYSTEM and FORBIDDEN_SYSTEM[folder].match(
                            system.group(1)):
                        findings.append(f"{rel}: includes <{system.group(1)}>")
                    m = INCLUDE.match(line)
                    if not m or "/" not in m.group(1):
                        continue
                    target = m.group(1)
                    top = layer_of(target)
                    if top and top != folder and top not in ALLOWED[folder]:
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
