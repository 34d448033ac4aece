#include "gui/win32/window_report.h"

#include <commctrl.h>

#include <cstdio>
#include <cstdlib>

#include "discovery/model/device_table.h"
#include "gui/shared/command_ids.h"
#include "gui/win32/device_list_view.h"
#include "platform/address_text.h"

namespace {

// The rows a test needs: the first few of the list.
constexpr int kReportedRows = 16;

std::string Centre(HWND control) {
    RECT r{};
    GetWindowRect(control, &r);
    return std::to_string((r.left + r.right) / 2) + " " + std::to_string((r.top + r.bottom) / 2);
}

}  // namespace

std::unique_ptr<CWindowReport> CWindowReport::FromEnvironment() {
    const char* path = std::getenv("KANDREL_WINDOW_REPORT");
    if (path == nullptr || *path == '\0') return nullptr;
    return std::make_unique<CWindowReport>(path);
}

void CWindowReport::Painted(HWND window, const CDeviceListView& list) {
    if (m_bPainted) return;
    m_bPainted = true;
    Write("painted");
    for (const auto& [name, id] :
         {std::pair{"rescan", IDC_RESCAN}, std::pair{"configure", IDC_CONFIGURE},
          std::pair{"show", IDC_SHOW}, std::pair{"firmware", IDC_FIRMWARE}})
        Write(std::string("button ") + name + " " + Centre(GetDlgItem(window, id)));
    WriteRows(window, list);
}

void CWindowReport::ListChanged(HWND window, const CDeviceListView& list) {
    if (m_bPainted) WriteRows(window, list);
}

void CWindowReport::WriteRows(HWND /*window*/, const CDeviceListView& list) {
    const CDeviceTable& table = list.Table();
    // One write for all lines: the report must cost the window little while a scan fills it.
    std::string lines = "rows " + std::to_string(list.ShownRowCount()) + " selected " +
                        std::to_string(list.SelectedCount());
    for (int row = 0; row < list.ShownRowCount() && row < kReportedRows; ++row) {
        RECT r{};
        r.left = LVIR_LABEL;
        if (!SendMessageW(list.Handle(), LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&r)))
            continue;
        POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ClientToScreen(list.Handle(), &centre);
        // The address itself: the cell shows a text of its own for a device without one.
        lines += "\nrow " + std::to_string(row) + " " + DottedAddress(table.Device(row)->GetIp()) +
                 " " + std::to_string(centre.x) + " " + std::to_string(centre.y);
    }
    Write(lines);
}

void CWindowReport::Write(const std::string& line) {
    // Binary: the lines end in a bare newline, as the tests read them.
    if (FILE* file = std::fopen(m_strPath.c_str(), "ab")) {
        std::fprintf(file, "%s\n", line.c_str());
        std::fclose(file);
    }
}
