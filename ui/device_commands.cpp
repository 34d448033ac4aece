// The device commands of the main window: configure the selected device and open its web
// page. Each acts only with exactly one row selected.
#include <cstdio>

#include "ui/configure_dlg.h"
#include "ui/main_dlg.h"
#include "ui/settings_warning.h"
#include "ui/url_opener.h"

void CMainDlg::ConfigureDevice() {
    const CDeviceInfo* device = GetSelectedDevice();
    if (device == nullptr) return;
    // Owned by this window, as the platform's dialog is by the application's main window.
    CConfigureDlg dialog(this);
    dialog.SetDevice(device);
    if (dialog.DoModal() != CTemplateDialog::kIdOk) return;
    // Settings that would cut the device off are sent only after a Yes.
    if (!CSettingsWarning::Confirm(
            this, dialog.m_settings,
            CSettingsWarning::OtherAddresses(DeviceList(), dialog.m_settings)))
        return;
    // A scan still running drops this request, as it drops every start while busy.
    Scan().SendSettings(DeviceListSink(), dialog.m_settings);
}

void CMainDlg::ShowDeviceInBrowser() {
    const CDeviceInfo* device = GetSelectedDevice();
    if (device == nullptr) return;
    const uint32_t ip = device->GetIp();
    char url[128];
    std::snprintf(url, sizeof url, "http://%d.%d.%d.%d/", static_cast<int>((ip >> 24) & 0xFF),
                  static_cast<int>((ip >> 16) & 0xFF), static_cast<int>((ip >> 8) & 0xFF),
                  static_cast<int>(ip & 0xFF));
    CUrlOpener::Open(url);
}
