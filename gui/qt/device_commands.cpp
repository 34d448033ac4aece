#include "gui/qt/device_commands.h"

#include "discovery/address_text.h"
#include "discovery/discovery_scan.h"
#include "discovery/scan_reach.h"
#include "gui/qt/configure_dlg.h"
#include "gui/qt/device_list/device_list.h"
#include "gui/qt/device_list/device_reach_marks.h"
#include "gui/qt/device_selection.h"
#include "gui/qt/settings_warning.h"
#include "gui/qt/show_confirmation.h"
#include "gui/qt/url_opener.h"
#include "platform/endpoints.h"
#include "platform/secret_scope.h"

CDeviceCommands::CDeviceCommands(QWidget& parent, const CDeviceList& list,
                                 const CDeviceSelection& selection, CDiscoveryScan& scan,
                                 std::shared_ptr<CDeviceListSink> sink)
    : m_parent(parent),
      m_list(list),
      m_selection(selection),
      m_scan(scan),
      m_pSink(std::move(sink)) {}

void CDeviceCommands::Configure() {
    const CDeviceInfo* device = m_selection.Device();
    if (device == nullptr) return;
    // No core dump while the dialog, its settings or the scan it starts hold the password.
    const platform::CSecretScope passwordHold;
    // Owned by the main window, as the platform's dialog is by the application's main window.
    CConfigureDlg dialog(&m_parent);
    dialog.SetDevice(device);
    if (dialog.DoModal() != CTemplateDialog::kIdOk) return;
    // Settings that would cut the device off are sent only after a Yes.
    if (!CSettingsWarning::Confirm(&m_parent, dialog.m_settings,
                                   CSettingsWarning::OtherAddresses(m_list, dialog.m_settings)))
        return;
    // The request leaves by the interface the device answered on; an override address is sent
    // to as it always was.
    const CDeviceTable& table = m_list.Table();
    CScanReach::SetConfigureInterface(platform::g_endpoints.broadcast == 0xFFFFFFFFu
                                          ? table.Origin(table.RowOf(device)).interfaceName
                                          : std::string());
    // A scan still running drops this request, as it drops every start while busy.
    m_scan.SendSettings(m_pSink, dialog.m_settings);
}

void CDeviceCommands::ShowInBrowser() {
    const CDeviceInfo* device = m_selection.Device();
    if (device == nullptr) return;
    const CDeviceTable& table = m_list.Table();
    const QString warning = CDeviceReachMarks::Warning(table, table.RowOf(device));
    if (!warning.isEmpty() && !CShowConfirmation::Ask(&m_parent, warning)) return;
    CUrlOpener::Open("http://" + DottedAddress(device->GetIp()) + "/");
}
