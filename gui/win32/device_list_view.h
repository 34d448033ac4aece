#pragma once
// The main window's device table in a virtual report list view (LVS_OWNERDATA): the view asks
// for each visible cell when it paints, so 65,534 rows cost nothing. It is the scan's sink (called
// on the UI thread through a bridge) and switches the Rescan button. The rows, their order and
// their texts are CDeviceTable's; the selection follows its records through every reorder.
#include <windows.h>
// After windows.h, which it needs:
#include <commctrl.h>

#include <memory>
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
    std::vector<const CDeviceInfo*> SelectedRecords() const;
    void Reselect(const std::vector<const CDeviceInfo*>& records);
    void ShowRows(const std::vector<const CDeviceInfo*>& selected);
    void FitColumns(int row);
    void ShowSortArrow();
    void Changed();

    HWND m_hList = nullptr;
    HWND m_hRescan = nullptr;
    CDeviceTable m_table;
    void (*m_pHook)(void*) = nullptr;
    void* m_pHookContext = nullptr;
};
