#include "gui/win32/transfer_commands.h"

#include <commdlg.h>

#include <string>

#include "gui/win32/device_list_view.h"
#include "gui/win32/transfer_dlg.h"

void CTransferCommands::Run(HWND owner, TransferCommandKind kind) {
    if (!TransferCommandRule::AsksForFile(m_list.SelectedCount())) return;
    const TransferCommandRule rule = TransferCommandRule::For(kind);
    // One block of NUL-terminated texts, description and pattern of each entry, closed by an
    // empty text.
    std::string filter;
    for (const auto& [description, pattern] : rule.filters)
        filter += description + '\0' + pattern + '\0';
    filter += '\0';
    char path[MAX_PATH] = {};
    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = static_cast<DWORD>(rule.initialFilter);
    dialog.lpstrFile = path;
    dialog.nMaxFile = MAX_PATH;
    dialog.lpstrTitle = rule.title;
    dialog.Flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    const BOOL chosen = rule.save ? GetSaveFileNameA(&dialog) : GetOpenFileNameA(&dialog);
    if (!chosen) return;
    // Several selected rows pass the first check but give no device here.
    const CDeviceInfo* device = m_list.SelectedDevice();
    if (device == nullptr) return;
    CTransferDlg transfer;
    transfer.SetJob(device, path, rule.mode);
    transfer.DoModal(owner);
}
