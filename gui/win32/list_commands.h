#pragma once
// The commands on the list as a whole: "Copy" (the selected rows, or all of them, as text to the
// clipboard) and "Export List..." (every row to a CSV or JSON file chosen in a save dialog), by
// the rules the other window follows.
#include <windows.h>

class CDeviceListView;

class CListCommands {
public:
    // "Export List..." in the window's system menu (a system command: low four bits clear).
    static constexpr UINT kExportCommand = 0x50;

    static void Copy(HWND owner, const CDeviceListView& list);
    static void Export(HWND owner, const CDeviceListView& list);
};
