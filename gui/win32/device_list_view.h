#pragma once
// The main window's device table in a virtual report list view (LVS_OWNERDATA): the view asks
// for each visible cell when it paints, so 65,534 rows cost nothing. It is the scan's sink (called
// on the UI thread through a bridge) and switches the Rescan button. The rows, their order and
// their texts are CDeviceTable's; the selection follows its records through every reorder. Added
// devices wait beside the table until ShowPendingRows puts them all in at once, with one item
// count, one redraw and one column fitting for the lot; until then the table and the rows the
// view shows and selects stay the same.
#include <windows.h>
// After windows.h, which it needs:
#include <commctrl.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "discovery/model/device_list_sink.h"
#include "discovery/model/device_table.h"

class CDeviceListView : public CDeviceListSink {
public:
    CDeviceListView();
    ~CDeviceListView() override;

    // The list view and the Rescan button (neither owned); sets up the eight columns.
    void Init(HWND list, HWND rescanButton);
    // Called after every change of the rows or of the selection.
    void SetChangeHook(void (*hook)(void*), void* context);
    // Called when a scan starts (true) and when it ends (false).
    void SetScanHook(void (*hook)(void*, bool scanning), void* context);
    // Puts the devices added since the last call into the table and shows them: the item count,
    // the selection at its new rows, the widened columns and one redraw.
    void ShowPendingRows();
    bool RowsPending() const { return !m_pending.empty(); }

    // CDeviceListSink
    bool Clear() override;
    bool AddDevice(std::unique_ptr<CDeviceInfo> device) override;
    bool AddDevicesFrom(std::vector<std::unique_ptr<CDeviceInfo>> devices,
                        std::vector<DeviceOrigin> origins) override;
    bool ScanStarted() override;
    bool ScanEnded() override;

    // LVN_GETDISPINFOW: the cell's text.
    void FillCell(NMLVDISPINFOW& info) const;
    // LVN_COLUMNCLICK: the table's sort rule, with the header's arrow.
    void SortByColumn(int column);

    size_t SelectedCount() const;
    // The record of the only selected row, or null.
    const CDeviceInfo* SelectedDevice() const;
    // Selects this one row (tests, keyboard); -1 selects nothing.
    void SelectRow(int row);
    const CDeviceTable& Table() const { return m_table; }
    HWND Handle() const { return m_hList; }

private:
    // The selected rows' MAC texts: a record that a later reply replaces stays selected.
    std::vector<std::string> SelectedMacs() const;
    void Reselect(const std::vector<std::string>& macs);
    void ShowRows(const std::vector<std::string>& selected);
    // Widens `widths` to what the row's texts need.
    void FitColumns(int row, std::array<int, CDeviceTable::kColumnCount>* widths);
    // The text's width in the list's font (device texts show one byte per character).
    int TextWidth(const std::string& text);
    void ShowSortArrow();
    void Changed();

    HWND m_hList = nullptr;
    HWND m_hRescan = nullptr;
    CDeviceTable m_table;
    void (*m_pHook)(void*) = nullptr;
    void* m_pHookContext = nullptr;
    void (*m_pScanHook)(void*, bool) = nullptr;
    void* m_pScanHookContext = nullptr;
    // Devices added that are not in the table yet, in arrival order.
    struct PendingRow {
        std::unique_ptr<CDeviceInfo> device;
        DeviceOrigin origin;
    };
    std::vector<PendingRow> m_pending;
    // The advance of each character of the list's font, taken on first use.
    std::array<int, 256> m_charWidths{};
    bool m_bCharWidthsKnown = false;
};
