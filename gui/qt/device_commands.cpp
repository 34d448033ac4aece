#include "gui/qt/device_commands.h"

#include "discovery/scan/configure_route.h"
#include "discovery/scan/discovery_scan.h"
#include "discovery/scan/scan_reach.h"
#include "gui/qt/configure_dlg.h"
#include "gui/qt/device_list/device_list.h"
#include "gui/qt/device_list/device_reach_marks.h"
#include "gui/qt/device_selection.h"
#include "gui/qt/settings_warning.h"
#include "gui/qt/show_confirmation.h"
#include "gui/qt/url_opener.h"
#include "gui/shared/device_page_address.h"
#include "platform/endpoints.h"
#include "platform/message_box.h"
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
    if (m_list.Table().AnsweredFromSeveralAddresses(device->GetMacText())) {
        platform::CMessageBox::Show(CDeviceTable::SeveralAddressesText(device->GetMacText()),
                                    platform::MessageIcon::Warning);
        return;
    }
    // No core dump while the dialog, its settings or the scan it starts hold the password.
    const platform::CSecretScope passwordHold;
    // Owned by the main window, as the platform's dialog is by the application's main window.
    CConfigureDlg dialog(&m_parent);
    dialog.SetDevice(device);
    if (dialog.DoModal() != CTemplateDialog::kIdOk) return;
    // Settings that would cut the device off are sent only after a Yes.
    const CDeviceTable& table = m_list.Table();
    const std::string macText = device->GetMacText();
    if (!CSettingsWarning::Confirm(&m_parent, dialog.m_settings, table.OtherAddresses(macText)))
        return;
    // The request leaves by the interface the device answered on.
    CConfigureRoute::Choose(table, macText);
    // A scan still running drops this request, as it drops every start while busy.
    m_scan.SendSettings(m_pSink, dialog.m_settings);
}

void CDeviceCommands::ShowInBrowser() {
    const CDeviceInfo* device = m_selection.Device();
    if (device == nullptr) return;
    const CDeviceTable& table = m_list.Table();
    const QString warning = CDeviceReachMarks::Warning(table, table.RowOf(device));
    if (!warning.isEmpty() && !CShowConfirmation::Ask(&m_parent, warning)) return;
    CUrlOpener::Open(DevicePageAddress(device->GetIp()));
}
