/*
 * Keeps a system-menu check mark, three buttons and a stored setting in step: installing applies
 * the stored state, toggling applies the opposite and stores it.
 */
#include "gui/win32/transfer_buttons_entry.h"

#include "gui/shared/command_ids.h"
#include "gui/shared/window_settings.h"

CTransferButtonsEntry::CTransferButtonsEntry(HWND window, CWindowSettings& settings)
    : m_hWnd(window), m_settings(settings) {}

void CTransferButtonsEntry::Install() {
    HMENU menu = GetSystemMenu(m_hWnd, FALSE);
    // Must come before Apply, which finds the entry by its command id to set the check mark.
    if (menu != nullptr) AppendMenuW(menu, MF_STRING, kCommand, L"Show Transfer Buttons");
    Apply(m_settings.LoadTransferButtonsShown());
}

void CTransferButtonsEntry::Toggle() {
    Apply(!m_bOn);
    m_settings.StoreTransferButtonsShown(m_bOn);
}

// Doesn't store the state, so Install writes nothing back.
void CTransferButtonsEntry::Apply(bool on) {
    m_bOn = on;
    for (int id : {IDC_FIRMWARE, IDC_CFG_DOWNLOAD, IDC_CFG_UPLOAD})
        ShowWindow(GetDlgItem(m_hWnd, id), on ? SW_SHOW : SW_HIDE);
    CheckMenuItem(GetSystemMenu(m_hWnd, FALSE), kCommand,
                  MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
}
