/*
 * Runs the three transfer commands through one routine that differs only in the kind it is given.
 * The rule for that kind supplies the file dialog's texts, filters and mode; the chosen path and
 * the selected device then go to a modal transfer dialog. Nothing is kept between calls, and a
 * step that yields nothing ends the command without a message.
 */
#include "gui/qt/transfer_commands.h"

#include <optional>
#include <string>

#include "gui/qt/device_selection.h"
#include "gui/qt/file_dialog_provider.h"
#include "gui/qt/transfer_dlg.h"
#include "gui/shared/transfer_command_rule.h"
#include "transfer/transfer_modes.h"

namespace {

void RunTransferCommand(QWidget& parent, const CDeviceSelection& selection,
                        TransferCommandKind kind) {
    if (!TransferCommandRule::AsksForFile(static_cast<size_t>(selection.Count()))) return;
    const TransferCommandRule command = TransferCommandRule::For(kind);

    FileDialogRequest request;
    request.m_bSave = command.save;
    request.m_strTitle = command.title;
    request.m_filters = command.filters;
    request.m_nInitialFilter = command.initialFilter;
    const std::optional<std::string> path = CFileDialogProvider::Run(&parent, request);
    if (!path) return;

    // Several selected rows pass the first check but give no device here.
    const CDeviceInfo* device = selection.Device();
    if (device == nullptr) return;
    CTransferDlg dialog(&parent);
    // SetJob must come before DoModal: initialising the dialog starts the job from these values.
    // The device pointer need only last until then, as the job takes its own copy.
    dialog.SetJob(device, *path, command.mode);
    dialog.DoModal();
}

}  // namespace

CTransferCommands::CTransferCommands(QWidget& parent, const CDeviceSelection& selection)
    : m_parent(parent), m_selection(selection) {}

void CTransferCommands::UpdateFirmware() {
    RunTransferCommand(m_parent, m_selection, TransferCommandKind::UpdateFirmware);
}

void CTransferCommands::DownloadConfig() {
    RunTransferCommand(m_parent, m_selection, TransferCommandKind::DownloadConfig);
}

void CTransferCommands::UploadConfig() {
    RunTransferCommand(m_parent, m_selection, TransferCommandKind::UploadConfig);
}
