#!/usr/bin/env python3
"""Writes the Win32 window's resource script from the dialog templates the Qt window reads
(res/dialogs/*.json), with the icon, the banner and the string table of res/. Dialog units,
fonts and control ids are taken as they stand. The device list becomes a virtual report list
view (LVS_OWNERDATA): the window hands it rows on demand.
Usage: make_dialogs_rc.py RES-FOLDER MANIFEST OUTPUT.rc"""
import json
import os
import sys

DIALOG_STYLES = {
    "popup": "WS_POPUP", "visible": "WS_VISIBLE", "caption": "WS_CAPTION",
    "sysmenu": "WS_SYSMENU", "sizing": "WS_THICKFRAME", "minimizebox": "WS_MINIMIZEBOX",
    "maximizebox": "WS_MAXIMIZEBOX", "clipchildren": "WS_CLIPCHILDREN",
    "clipsiblings": "WS_CLIPSIBLINGS", "setforeground": "DS_SETFOREGROUND",
    "modalframe": "DS_MODALFRAME", "3dlook": "DS_3DLOOK", "sysmodal": "DS_SYSMODAL",
}
DIALOG_EX_STYLES = {"appwindow": "WS_EX_APPWINDOW"}
CONTROL_STYLES = {
    "border": "WS_BORDER", "autohscroll": "ES_AUTOHSCROLL", "vscroll": "WS_VSCROLL",
    "hscroll": "WS_HSCROLL", "noselection": "LBS_NOSEL", "nointegralheight": "LBS_NOINTEGRALHEIGHT",
    "notify": "LBS_NOTIFY", "report": "LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS",
    "multiselect": "",
}
KINDS = {
    "pushbutton": ("Button", "BS_PUSHBUTTON"), "static": ("Static", "SS_LEFT"),
    "edit": ("Edit", ""), "ipaddress": ("SysIPAddress32", ""),
    "groupbox": ("Button", "BS_GROUPBOX"), "listview": ("SysListView32", ""),
    "listbox": ("ListBox", ""), "bitmap": ("Static", "SS_BITMAP"), "icon": ("Static", "SS_ICON"),
}


def quoted(text):
    return '"' + text.replace('"', '""') + '"'


def control_line(c):
    cls, base = KINDS[c["kind"]]
    styles = [s for s in [base] if s]
    if c["kind"] == "pushbutton" and c.get("default"):
        styles = ["BS_DEFPUSHBUTTON"]
    for name in c.get("style", []):
        if CONTROL_STYLES.get(name):
            styles.append(CONTROL_STYLES[name])
    if c.get("visible", True):
        styles.append("WS_VISIBLE")
    if not c.get("enabled", True):
        styles.append("WS_DISABLED")
    if c.get("tabstop"):
        styles.append("WS_TABSTOP")
    if c.get("group"):
        styles.append("WS_GROUP")
    if c["kind"] == "listview" and "multiselect" not in c.get("style", []):
        styles.append("LVS_SINGLESEL")
    text = str(c["resource"]) if c["kind"] in ("bitmap", "icon") else quoted(c.get("text", ""))
    x, y, w, h = c["rect"]
    exstyle = ", WS_EX_CLIENTEDGE" if c["kind"] in ("edit", "listview", "listbox") else ""
    return (f'    CONTROL {text}, {c["id"]}, {quoted(cls)}, {" | ".join(styles) or "0"}, '
            f'{x}, {y}, {w}, {h}{exstyle}')


def dialog_block(d):
    styles = [DIALOG_STYLES[s] for s in d["style"] if s in DIALOG_STYLES]
    ex = [DIALOG_EX_STYLES[s] for s in d["style"] if s in DIALOG_EX_STYLES]
    w, h = d["size"]
    font = d["font"]
    lines = [f'{d["id"]} DIALOGEX 0, 0, {w}, {h}',
             f'STYLE DS_SETFONT | {" | ".join(styles)}']
    if ex:
        lines.append(f'EXSTYLE {" | ".join(ex)}')
    lines += [f'CAPTION {quoted(d["caption"])}',
              f'FONT {font["points"]}, {quoted(font["name"])}', "BEGIN"]
    # Group boxes go first, to the bottom of the controls' stacking order: created after the
    # controls inside them they would paint over them. Their ids and every other control's order
    # (the tab order) stay as the template has them.
    groups = [c for c in d["controls"] if c["kind"] == "groupbox"]
    others = [c for c in d["controls"] if c["kind"] != "groupbox"]
    lines += [control_line(c) for c in groups + others]
    lines.append("END")
    return "\n".join(lines)


def main():
    res, manifest, output = sys.argv[1], sys.argv[2], sys.argv[3]
    parts = ["// Generated from res/ by make_dialogs_rc.py; do not edit.",
             "#pragma code_page(65001)", "#include <windows.h>", "#include <commctrl.h>", "",
             f'128 ICON {quoted(os.path.join(res, "icon_128.ico").replace(os.sep, "/"))}',
             f'136 BITMAP {quoted(os.path.join(res, "bitmap_136.bmp").replace(os.sep, "/"))}',
             f'1 RT_MANIFEST {quoted(manifest.replace(os.sep, "/"))}', ""]
    folder = os.path.join(res, "dialogs")
    for name in sorted(os.listdir(folder)):
        if name.endswith(".json"):
            with open(os.path.join(folder, name), encoding="utf-8") as f:
                parts += [dialog_block(json.load(f)), ""]
    with open(os.path.join(res, "strings.json"), encoding="utf-8") as f:
        strings = json.load(f)
    parts += ["STRINGTABLE", "BEGIN"]
    parts += [f"    {number}, {quoted(text)}" for number, text in sorted(strings.items())]
    parts += ["END", ""]
    with open(output, "w", encoding="utf-8") as f:
        f.write("\n".join(parts))


if __name__ == "__main__":
    main()
