#include "gui/win32/device_commands.h"

#include <shellapi.h>

#include <string>

#include "discovery/scan/configure_route.h"
#include "discovery/scan/discovery_scan.h"
#include "gui/shared/device_page_address.h"
#include "gui/shared/settings_warning_text.h"
#include "gui/win32/configure_dlg.h"
#include "gui/win32/device_list_view.h"
#include "platform/message_box.h"
#include "platform/secret_scope.h"

void CDeviceCommands::Configure(HWND owner) {
    const CDeviceInfo* device = m_list.SelectedDevice();
    if (device == nullptr) return;
    // A MAC that answered from several addresses is two devices or a spoof: refuse to configure.
    if (m_list.Table().AnsweredFromSeveralAddresses(device->GetMacText())) {
        platform::CMessageBox::Show(CDeviceTable::SeveralAddressesText(device->GetMacText()),
                                    platform::MessageIcon::Warning);
        return;
    }
    // No core dump while the dialog, its settings or the scan it starts hold the password.
    const platform::CSecretScope passwordHold;
    const std::string macText = device->GetMacText();
    CConfigureDlg dialog;
    dialog.SetDevice(device);
    if (dialog.DoModal(owner) != IDOK) return;
    const CDeviceTable& table = m_list.Table();
    const std::string question =
        CSettingsWarningText::Compose(dialog.m_settings, table.OtherAddresses(macText));
    if (!question.empty() && MessageBoxA(owner, question.c_str(), "kandrel",
                                         MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
        return;
    // The request leaves by the interface the device answered on.
    CConfigureRoute::Choose(table, macText);
    // A scan still running drops this request, as it drops every start while busy.
    m_scan.SendSettings(m_pSink, dialog.m_settings);
}

void CDeviceCommands::ShowInBrowser() {
    const CDeviceInfo* device = m_list.SelectedDevice();
    if (device == nullptr) return;
    const std::string page = DevicePageAddress(device->GetIp());
    // The desktop's own browser: "iexplore.exe" is not on every system any more.
    ShellExecuteA(nullptr, "open", page.c_str(), nullptr, "", SW_SHOWNORMAL);
}
