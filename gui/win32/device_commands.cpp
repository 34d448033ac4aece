#include "gui/win32/device_commands.h"

#include <shellapi.h>

#include <string>

#include "discovery/address_text.h"
#include "discovery/discovery_scan.h"
#include "discovery/scan_reach.h"
#include "gui/shared/settings_warning_text.h"
#include "gui/win32/configure_dlg.h"
#include "gui/win32/device_list_view.h"
#include "platform/endpoints.h"
#include "platform/secret_scope.h"

void CDeviceCommands::Configure(HWND owner) {
    const CDeviceInfo* device = m_list.SelectedDevice();
    if (device == nullptr) return;
    // No core dump while the dialog, its settings or the scan it starts hold the password.
    const platform::CSecretScope passwordHold;
    const std::string macText = device->GetMacText();
    CConfigureDlg dialog;
    dialog.SetDevice(device);
    if (dialog.DoModal(owner) != IDOK) return;
    const CDeviceTable& table = m_list.Table();
    const std::string question = CSettingsWarningText::Compose(
        dialog.m_settings, CSettingsWarningText::OtherAddresses(table, dialog.m_settings));
    if (!question.empty() && MessageBoxA(owner, question.c_str(), "kandrel",
                                         MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
        return;
    // The request leaves by the interface the device answered on; its row may be gone (a scan
    // ran while the dialog was open): then the routes decide.
    const int row = table.RowOfMac(macText);
    CScanReach::SetConfigureInterface(platform::g_endpoints.broadcast == 0xFFFFFFFFu && row >= 0
                                          ? table.Origin(row).interfaceName
                                          : std::string());
    // A scan still running drops this request, as it drops every start while busy.
    m_scan.SendSettings(m_pSink, dialog.m_settings);
}

void CDeviceCommands::ShowInBrowser() {
    const CDeviceInfo* device = m_list.SelectedDevice();
    if (device == nullptr) return;
    const std::string page = "http://" + DottedAddress(device->GetIp()) + "/";
    // The desktop's own browser: "iexplore.exe" is not on every system any more.
    ShellExecuteA(nullptr, "open", page.c_str(), nullptr, "", SW_SHOWNORMAL);
}
