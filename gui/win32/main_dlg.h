#pragma once
// The Win32 main window (template 102): the device list, Rescan, Configure..., Show, Exit, the
// hidden transfer buttons, a status line below the list, About in the system menu and a context
// menu on the list. Every rule comes from the shared layer; this class wires controls to it.
#include <chrono>
#include <memory>

#include "discovery/scan/discovery_scan.h"
#include "gui/shared/window_settings.h"
#include "gui/win32/device_commands.h"
#include "gui/win32/device_list_view.h"
#include "gui/win32/dialog_base.h"
#include "gui/win32/loop_probe.h"
#include "gui/win32/registry_settings_storage.h"
#include "gui/win32/transfer_buttons_entry.h"
#include "gui/win32/transfer_commands.h"

class CBridgedListSink;
class CWindowReport;

namespace platform {
class CUiBridge;
}

class CMainDlg : public CDialogBase {
public:
    static constexpr int kTemplateId = 102;
    explicit CMainDlg(bool startFirstScan = true);
    ~CMainDlg() override;

    // The list's rows or selection changed.
    void ListChanged();
    // A scan started or ended.
    void ScanChanged(bool scanning);

protected:
    BOOL OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    bool OnNotify(const NMHDR& header, LRESULT* result) override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    void InstallAboutEntry();
    void LayoutControls();
    void UpdateCommandButtons();
    void OnListDoubleClick();
    void ShowContextMenu(POINT screen);
    void RestorePlacement();
    void StorePlacement();
    void RefreshStatusLine();
    // After a slice of the scan's hand-over: shows the added rows now or, when rows were shown
    // less than kShowRowsInterval ago, when that has passed.
    void ShowRowsWhenDue();
    void ShowRowsNow();
    void Close(int result);

    CDeviceListView m_deviceList;
    CDiscoveryScan m_scan;
    std::shared_ptr<platform::CUiBridge> m_bridge;
    std::shared_ptr<CBridgedListSink> m_sink;
    CDeviceCommands m_deviceCommands;
    CTransferCommands m_transferCommands;
    CRegistrySettingsStorage m_storage;
    CWindowSettings m_settings;
    std::unique_ptr<CWindowReport> m_report;
    std::unique_ptr<CTransferButtonsEntry> m_transferButtons;
    CLoopProbe m_loopProbe;  // during scans, with a window report
    HWND m_hStatus = nullptr;
    HICON m_hIcon = nullptr;
    bool m_bStartFirstScan;
    bool m_bPlaced = false;
    std::chrono::steady_clock::time_point m_lastRowsShown;
    bool m_bShowRowsTimer =
        false;  // the stored rectangle has been applied: moves are stored from now
};
