// The transfer commands of the main window: ask for a file, then run the transfer dialog for
// the selected device. No row selected: nothing happens; several rows: the file dialog shows
// and then nothing happens.
#include <QItemSelectionModel>
#include <QTableView>

#include "transfer/transfer_job.h"
#include "ui/file_dialog_provider.h"
#include "ui/main_dlg.h"
#include "ui/transfer_dlg.h"

namespace {

struct TransferCommand {
    bool save;
    const char* title;
    const char* description;  // of the second filter entry, the one chosen first
    const char* pattern;
    int32_t mode;
};

constexpr TransferCommand kFirmwareUpdate{false, "Firmware Update", "Firmware: *.bin", "*.bin",
                                          TRANSFER_FIRMWARE_UPLOAD};
constexpr TransferCommand kConfigDownload{
    true, "Configuration File Download", "Configuration: *.cfg", "*.cfg", TRANSFER_CONFIG_DOWNLOAD};
constexpr TransferCommand kConfigUpload{false, "Configuration File Upload", "Configuration: *.cfg",
                                        "*.cfg", TRANSFER_CONFIG_UPLOAD};

bool AnyRowSelected(const QTableView* list) {
    const QItemSelectionModel* selection = list != nullptr ? list->selectionModel() : nullptr;
    // Counted as the main window counts them for GetSelectedDevice.
    return selection != nullptr && !selection->selectedRows().isEmpty();
}

void RunTransferCommand(CMainDlg& window, const TransferCommand& command) {
    if (!AnyRowSelected(window.List())) return;

    FileDialogRequest request;
    request.m_bSave = command.save;
    request.m_strTitle = command.title;
    request.m_filters = {{"*.*", "*.*"}, {command.description, command.pattern}};
    request.m_nInitialFilter = 2;
    const std::optional<std::string> path = CFileDialogProvider::Run(window.Window(), request);
    if (!path) return;

    // Several selected rows pass the first check but give no device here.
    const CDeviceInfo* device = window.GetSelectedDevice();
    if (device == nullptr) return;
    CTransferDlg dialog(window.Window());
    dialog.SetJob(device, *path, command.mode);
    dialog.DoModal();
}

}  // namespace

void CMainDlg::UpdateFirmware() { RunTransferCommand(*this, kFirmwareUpdate); }

void CMainDlg::DownloadConfig() { RunTransferCommand(*this, kConfigDownload); }

void CMainDlg::UploadConfig() { RunTransferCommand(*this, kConfigUpload); }
