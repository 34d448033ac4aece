#pragma once
// The main window's device table in a virtual report list view (LVS_OWNERDATA): the view asks
// for each visible cell when it paints, so 65,534 rows cost nothing. It is the scan's sink (called
// on the UI thread through a bridge) and switches the Rescan button. The rows, their order and
// their texts are CDeviceTable's; the selection follows its records through every reorder. Added
// devices wait beside the table until ShowPendingRows puts them all in at once, with one item
// count and one redraw for the lot; until then the table and the rows the view shows and selects
// stay the same. The columns the new rows need widened are widened one by one by
// FitPendingColumn, which the window calls in later messages of their own: under Wine each width
// change costs as much as the item count, and together they kept the message loop waiting.
#include <windows.h>
// After windows.h, which it needs:
#include <commctrl.h>

#include <array>
#include <chrono>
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
    // the selection at its new rows and one redraw. With `mayWait`, rows that all land below the
    // visible ones while nothing is selected leave the item count behind for up to kCountWait.
    void ShowPendingRows(bool mayWait);
    bool RowsPending() const { return !m_pending.empty() || m_bCountBehind; }
    // Widens the next column that the rows shown need wider.
    void FitPendingColumn();
    bool ColumnsPending() const { return m_bColumnsPending; }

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
    // The rows the view shows (its item count), which may lag the table during a scan.
    int ShownRowCount() const { return m_hList == nullptr ? 0 : ListView_GetItemCount(m_hList); }
    HWND Handle() const { return m_hList; }

private:
    // The selected rows' MAC texts: a record that a later reply replaces stays selected.
    std::vector<std::string> SelectedMacs() const;
    void Reselect(const std::vector<std::string>& macs);
    // `firstChanged`: the first row whose look changed (0 for all of them).
    void ShowRows(const std::vector<std::string>& selected, int firstChanged);
    // The first row that shows what this addition changed.
    int FirstRowShowingChange(const CDeviceTable::AddResult& result) const;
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
    // The fitted widths of the shown rows, set on the view by FitPendingColumn.
    std::array<int, CDeviceTable::kColumnCount> m_fittedWidths{};
    bool m_bColumnsPending = false;
    // Rows in the table beyond the view's item count (see ShowPendingRows).
    static constexpr std::chrono::milliseconds kCountWait{500};
    bool m_bCountBehind = false;
    int m_firstBehind = 0;  // the first row those rows changed
    std::chrono::steady_clock::time_point m_lastCountShown;
    // The advance of each character of the list's font, taken on first use.
    std::array<int, 256> m_charWidths{};
    bool m_bCharWidthsKnown = false;
};
