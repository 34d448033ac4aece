#pragma once
// The tool's only top-level window, built from template 102: banner, device list and the
// button column. It starts the first scan when it opens, keeps the command buttons in step with
// the selection, lays its controls out by a fixed pixel table and stores its rectangle on every
// size and move. Ending it (Exit, Escape, Enter, close box) detaches the scan's sink.
#include <QIcon>
#include <memory>

#include "discovery/scan/discovery_scan.h"
#include "gui/qt/device_commands.h"
#include "gui/qt/device_list/device_list.h"
#include "gui/qt/device_selection.h"
#include "gui/qt/dialogs/template_dialog.h"
#include "gui/qt/search_addresses_dlg.h"
#include "gui/qt/transfer_commands.h"

class CCommandReasons;
class CFilterBar;
class CShownDeviceRows;
class CListCommands;
class CPlacementKeeper;
class CRescanTimer;
class CTransferButtons;
class CScanStatusLine;
class QMenu;
class QPushButton;
class QTableView;
class QToolButton;
namespace platform {
class CUiBridge;
}

class CMainDlg : public CTemplateDialog {
    Q_OBJECT
public:
    // `startFirstScan` false leaves the scan to the caller (tests).
    explicit CMainDlg(QWidget* parent = nullptr, bool startFirstScan = true);
    ~CMainDlg() override;

    // Commands on the selected device, carried out by CDeviceCommands and CTransferCommands.
    void ConfigureDevice();
    void ShowDeviceInBrowser();
    void UpdateFirmware();
    void DownloadConfig();
    void UploadConfig();
    // "Search Addresses...": asks for address ranges and fills the list from a unicast search.
    void SearchAddresses() {
        CSearchAddressesDlg::Run(this, [this] { m_scan.Start(m_sink); });
    }

    // "Assign Addresses...": new addresses for many devices (CAssignDlg), then a rescan.
    void AssignAddresses();

    // The record of the only selected row, or null. Owned by the list; valid while its row is.
    const CDeviceInfo* GetSelectedDevice() const;
    // The window's parts, for tests and benchmarks.
    CDiscoveryScan& Scan() { return m_scan; }
    // The sink the scans fill: every call is carried over to this window's thread.
    std::shared_ptr<CDeviceListSink> DeviceListSink() const { return m_sink; }
    CDeviceList& DeviceList() { return m_deviceList; }
    QTableView* List() const { return m_list; }

    // Ends the window; the scan's sink is detached first, so no later call reaches the list.
    void done(int result) override;
    // Whole command values first (CMD_*), then the button IDs, then OK/Cancel.
    bool OnCommand(int id) override;
    // System-menu commands: the low four bits are ignored, 0x10 opens the About box.
    bool OnSysCommand(int command);
    // A header click: only the left button (0) sorts.
    void OnHeaderItemClick(int column, int button);
    void UpdateCommandButtons();
    void LayoutControls();
    // The context menu for a screen point ((-1, -1) from the keyboard): null outside the list.
    std::unique_ptr<QMenu> BuildContextMenu(QPoint screenPoint);
    virtual void ShowContextMenu(QPoint screenPoint);
    // The About entry where this desktop keeps it; null when string 101 is empty.
    QToolButton* WindowMenuButton() const { return m_btnWindowMenu; }
    // The "Show Transfer Buttons" choice; null where the window menu has no entries.
    CTransferButtons* TransferButtons() const { return m_transferButtons; }
    // The filter field below the list (hidden until asked for).
    CFilterBar* FilterBar() const { return m_filterBar; }
    // "Rescan Every...": the period the window scans again at by itself.
    CRescanTimer* RescanTimer() const { return m_rescanTimer; }

protected:
    bool OnInitDialog() override;
    // Opens the About box (tests replace it).
    virtual void RunAboutBox();
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void InstallAboutEntry();
    void RestoreWindowRect();
    void Rescan();
    void OnListDoubleClick();

    QPushButton* m_btnCfgDownload = nullptr;
    QPushButton* m_btnCfgUpload = nullptr;
    QPushButton* m_btnExit = nullptr;
    QPushButton* m_btnRescan = nullptr;
    QPushButton* m_btnConfigure = nullptr;
    QPushButton* m_btnShow = nullptr;
    QPushButton* m_btnFirmware = nullptr;
    QTableView* m_list = nullptr;
    QToolButton* m_btnWindowMenu = nullptr;
    CTransferButtons* m_transferButtons = nullptr;
    CShownDeviceRows* m_shownRows = nullptr;  // child object: the rows the view shows
    CFilterBar* m_filterBar = nullptr;
    CListCommands* m_listCommands = nullptr;  // child object: Copy, Export List..., Filter
    CScanStatusLine* m_statusLine = nullptr;
    CCommandReasons* m_reasons = nullptr;   // child object: why a disabled button is off
    CRescanTimer* m_rescanTimer = nullptr;  // child object: "Rescan Every..."
    QIcon m_hIcon;
    CDiscoveryScan m_scan;
    CDeviceList m_deviceList;
    std::shared_ptr<platform::CUiBridge> m_bridge;
    std::shared_ptr<CDeviceListSink> m_sink;
    CDeviceSelection m_selection{m_deviceList};
    CDeviceCommands m_deviceCommands;
    CTransferCommands m_transferCommands;
    bool m_bStartFirstScan;
    CPlacementKeeper* m_placement;  // child object: the stored rectangle
};
