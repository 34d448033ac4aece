/*
 * Fills the configure dialog from one device and turns its controls back into a CNetSettings.
 * OnInitDialog copies what it needs from the device and then lets go of the pointer; afterwards
 * OnCommand filters the password as it changes and ends the dialog on OK or Cancel. The caller
 * must call SetDevice before DoModal and read m_settings only after IDOK. Copies of the password
 * are cleared along the way, so each path that reads the field also has to wipe its text.
 */
#include "gui/win32/configure_dlg.h"

#include <commctrl.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>

#include "gui/shared/configure_form.h"
#include "gui/win32/window_report.h"
#include "platform/secret_memory.h"

namespace {

// These ids have to match the controls in the dialog's template, since each label, address and
// text is reached through them.
constexpr int kIdIpAddress = 1004;
constexpr int kIdNetmask = 1005;
constexpr int kIdRouter = 1007;
constexpr int kIdUserName = 1008;
constexpr int kIdPassword = 1009;
constexpr int kIdDeviceGroup = 1011;
constexpr int kIdMacLabel = 1012;
constexpr int kIdIpLabel = 1013;
constexpr int kIdNetmaskLabel = 1014;
constexpr int kIdRouterLabel = 1015;
constexpr int kIdUserNameLabel = 1016;
constexpr int kIdPasswordLabel = 1017;
constexpr int kIdMac = 1019;
constexpr int kIdExpertGroup = 1020;

std::string TextOf(HWND control) {
    const int length = GetWindowTextLengthA(control);
    // GetWindowTextA also writes a terminating zero, so the buffer has one extra character, which
    // the resize takes off again.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    GetWindowTextA(control, text.data(), length + 1);
    text.resize(static_cast<size_t>(length));
    return text;
}

}  // namespace

BOOL CConfigureDlg::OnInitDialog() {
    const std::pair<int, const char*> labels[] = {
        {kIdMacLabel, CConfigureForm::kMacLabel},
        {kIdIpLabel, CConfigureForm::kIpLabel},
        {kIdNetmaskLabel, CConfigureForm::kNetmaskLabel},
        {kIdExpertGroup, CConfigureForm::kExpertTitle},
        {kIdRouterLabel, CConfigureForm::kRouterLabel},
        {kIdPasswordLabel, CConfigureForm::kPasswordLabel},
        {kIdUserNameLabel, CConfigureForm::kUserNameLabel}};
    for (const auto& [id, text] : labels) SetDlgItemTextA(Handle(), id, text);

    const ConfigureForm form = CConfigureForm::For(m_pDevice);
    if (m_pDevice != nullptr) {
        SetDlgItemTextA(Handle(), kIdDeviceGroup, form.groupTitle.c_str());
        SetDlgItemTextA(Handle(), kIdMac, form.macText.c_str());
        // An address the form does not supply leaves its control untouched, rather than showing
        // 0.0.0.0.
        if (form.ip) SetAddress(kIdIpAddress, *form.ip);
        SetAddress(kIdNetmask, form.netmask);
        if (form.router) SetAddress(kIdRouter, *form.router);
        // The table owns the device record and destroys it when the list is cleared, so the MAC is
        // copied for OnOK to use later.
        std::copy(std::begin(form.mac), std::end(form.mac), m_mac);
    }
    // From here on the dialog works on m_mac and its controls only.
    m_pDevice = nullptr;
    SendDlgItemMessageA(Handle(), kIdMac, EM_SETREADONLY, TRUE, 0);
    SetDlgItemTextA(Handle(), kIdUserName, CConfigureForm::kUserName);
    SendDlgItemMessageA(Handle(), kIdUserName, EM_SETREADONLY, TRUE, 0);
    SendDlgItemMessageA(Handle(), kIdPassword, EM_SETPASSWORDCHAR, '*', 0);
    // Limits what the user can type or paste into the field.
    SendDlgItemMessageA(Handle(), kIdPassword, EM_LIMITTEXT, CConfigureForm::PasswordMax(), 0);
    if (const std::unique_ptr<CWindowReport> report = CWindowReport::FromEnvironment()) {
        // The address control's first field, and the password field.
        RECT r{};
        GetWindowRect(Item(kIdIpAddress), &r);
        // The address control holds four fields side by side, so an eighth of its width is the
        // middle of the first: from 100 to 260 this gives 120. Positions are screen coordinates.
        report->Line("configure ip " + std::to_string(r.left + (r.right - r.left) / 8) + " " +
                     std::to_string((r.top + r.bottom) / 2));
        GetWindowRect(Item(kIdPassword), &r);
        report->Line("configure password " + std::to_string((r.left + r.right) / 2) + " " +
                     std::to_string((r.top + r.bottom) / 2));
    }
    return TRUE;
}

bool CConfigureDlg::OnCommand(int id, int code) {
    if (id == IDOK) {
        OnOK();
        return true;
    }
    if (id == IDCANCEL) {
        // Discards earlier settings too, so a cancelled dialog leaves only default ones behind.
        m_settings = CNetSettings();
        SetDlgItemTextA(Handle(), kIdPassword, "");
        End(IDCANCEL);
        return true;
    }
    // EN_UPDATE arrives before the edit control draws its changed text, so a refused character is
    // taken out before it shows.
    if (id == kIdPassword && code == EN_UPDATE) {
        // Only characters the request can carry as single bytes stay in the field.
        std::string text = TextOf(Item(kIdPassword));
        const auto bad = std::find_if(text.begin(), text.end(), [](char c) {
            // The cast matters where char is signed: a byte such as 0xE9 would otherwise arrive as
            // a negative number.
            return !CConfigureForm::PasswordCharAllowed(static_cast<unsigned char>(c));
        });
        // The field is rewritten only when something was refused. Setting the text can raise
        // EN_UPDATE again, and that second pass finds nothing to remove, which ends the recursion.
        if (bad != text.end()) {
            text.erase(std::remove_if(text.begin(), text.end(),
                                      [](char c) {
                                          return !CConfigureForm::PasswordCharAllowed(
                                              static_cast<unsigned char>(c));
                                      }),
                       text.end());
            SetDlgItemTextA(Handle(), kIdPassword, text.c_str());
        }
        platform::CSecretMemory::Wipe(text);
        return true;
    }
    return false;
}

void CConfigureDlg::OnOK() {
    std::string password = TextOf(Item(kIdPassword));
    // The MAC comes from the copy made at opening, not from its read-only text field.
    m_settings = CNetSettings(m_mac, Address(kIdIpAddress), Address(kIdNetmask), Address(kIdRouter),
                              TextOf(Item(kIdUserName)), password);
    platform::CSecretMemory::Wipe(password);
    // The password lives on only in m_settings, for the caller's request.
    SetDlgItemTextA(Handle(), kIdPassword, "");
    // Comes last because the caller reads m_settings as soon as DoModal returns IDOK.
    End(IDOK);
}

uint32_t CConfigureDlg::Address(int id) const {
    DWORD address = 0;
    SendMessageW(Item(id), IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&address));
    return address;  // the control's value is in host order, first number most significant
}

// Takes the same byte layout that Address returns, so an address the user leaves alone comes back
// with the same value.
void CConfigureDlg::SetAddress(int id, uint32_t address) {
    SendMessageW(Item(id), IPM_SETADDRESS, 0, static_cast<LPARAM>(address));
}
