#include "gui/qt/transfer_commands.h"

#include <optional>
#include <string>

#include "gui/qt/device_selection.h"
#include "gui/qt/file_dialog_provider.h"
#include "gui/qt/transfer_dlg.h"
#include "transfer/transfer_modes.h"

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

void RunTransferCommand(QWidget& parent, const CDeviceSelection& selection,
                        const TransferCommand& command) {
    if (selection.Count() == 0) return;

    FileDialogRequest request;
    request.m_bSave = command.save;
    request.m_strTitle = command.title;
    request.m_filters = {{"*.*", "*.*"}, {command.description, command.pattern}};
    request.m_nInitialFilter = 2;
    const std::optional<std::string> path = CFileDialogProvider::Run(&parent, request);
    if (!path) return;

    // Several selected rows pass the first check but give no device here.
    const CDeviceInfo* device = selection.Device();
    if (device == nullptr) return;
    CTransferDlg dialog(&parent);
    dialog.SetJob(device, *path, command.mode);
    dialog.DoModal();
}

}  // namespace

CTransferCommands::CTransferCommands(QWidget& parent, const CDeviceSelection& selection)
    : m_parent(parent), m_selection(selection) {}

void CTransferCommands::UpdateFirmware() {
    RunTransferCommand(m_parent, m_selection, kFirmwareUpdate);
}

void CTransferCommands::DownloadConfig() {
    RunTransferCommand(m_parent, m_selection, kConfigDownload);
}

void CTransferCommands::UploadConfig() { RunTransferCommand(m_parent, m_selection, kConfigUpload); }
