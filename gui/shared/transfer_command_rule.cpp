/*
 * Maps each transfer command to its dialog and mode; only DownloadConfig sets save, since its
 * dialog names a file to write.
 */
#include "gui/shared/transfer_command_rule.h"

#include "transfer/transfer_modes.h"

TransferCommandRule TransferCommandRule::For(TransferCommandKind kind) {
    TransferCommandRule rule;
    switch (kind) {
        case TransferCommandKind::UpdateFirmware:
            rule.title = "Firmware Update";
            // The initialFilter default of 2 counts from 1 and so picks the second pair, "*.bin"
            // here; reordering the pairs would change the filter chosen at opening.
            rule.filters = {{"*.*", "*.*"}, {"Firmware: *.bin", "*.bin"}};
            rule.mode = TRANSFER_FIRMWARE_UPLOAD;
            break;
        case TransferCommandKind::DownloadConfig:
            rule.save = true;
            rule.title = "Configuration File Download";
            rule.filters = {{"*.*", "*.*"}, {"Configuration: *.cfg", "*.cfg"}};
            rule.mode = TRANSFER_CONFIG_DOWNLOAD;
            break;
        case TransferCommandKind::UploadConfig:
            rule.title = "Configuration File Upload";
            rule.filters = {{"*.*", "*.*"}, {"Configuration: *.cfg", "*.cfg"}};
            rule.mode = TRANSFER_CONFIG_UPLOAD;
            break;
    }
    return rule;
}
