/*
 * Moves a file's bytes to or from a device over one connection per call. An upload has its bytes
 * ready and past the empty-image guard before it connects; a download saves its file only after
 * the connection is closed. The connection functions nest their steps, so the socket is closed
 * only if it was created and the socket layer is cleaned up only if it started. They return the
 * clean-up's result, so the exchange's success travels separately, through exchangeResult or a
 * buffer that is not null.
 */
#include "transfer/transfer_sequences.h"

#include <limits>

#include "discovery/model/device_info.h"
#include "platform/endpoints.h"
#include "platform/socket_api.h"
#include "transfer/config_transfer.h"
#include "transfer/empty_image_guard.h"
#include "transfer/file_store.h"
#include "transfer/firmware_upload.h"
#include "transfer/sock_session.h"
#include "transfer/transfer_log.h"
#include "transfer/transfer_modes.h"

int RunUpload(const CDeviceInfo& device, const std::string& path, int32_t mode, CTransferLog& log) {
    std::unique_ptr<uint8_t[]> buffer;
    int32_t length = 0;
    CFileStore store(&log);
    if (store.LoadFile(path, &buffer, &length) != 1) return 0;
    if (CEmptyImageGuard::Refuses(mode, length, log)) return 0;
    int exchange = 0;
    // The return value tells only of the clean-up, so the result is taken from exchange, which
    // stays 0 when no connection was made.
    UploadToDevice(device.GetIp(), buffer.get(), length, mode, log, &exchange);
    return exchange;
}

int RunUploadImage(const CDeviceInfo& device, const std::vector<uint8_t>& image, int32_t mode,
                   CTransferLog& log) {
    // The header's length and the send count are signed 32-bit, as for a file read from disk.
    if (image.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
        log.AddLine("Error: File too large for a transfer (" + std::to_string(image.size()) +
                    " bytes, at most 2147483647)!");
        log.NoteFailure("the file is too large for a transfer");
        return 0;
    }
    // The check above keeps this cast exact: 2147483647 still fits, one more has been refused.
    const auto length = static_cast<int32_t>(image.size());
    if (CEmptyImageGuard::Refuses(mode, length, log)) return 0;
    int exchange = 0;
    UploadToDevice(device.GetIp(), image.data(), length, mode, log, &exchange);
    return exchange;
}

int RunDownload(const CDeviceInfo& device, const std::string& path, int32_t mode,
                CTransferLog& log) {
    ConfigBytes buffer;
    int32_t length = 0;
    // A result of 1 speaks only for the clean-up; a null buffer shows that the exchange failed or
    // never ran, and then SaveFile is not called.
    if (DownloadFromDevice(device.GetIp(), &buffer, &length, mode, log) != 1 || !buffer) return 0;
    CFileStore store(&log);
    return store.SaveFile(path, buffer.get(), length);
}

int UploadToDevice(uint32_t address, const uint8_t* data, int32_t length, int32_t mode,
                   CTransferLog& log, int* exchangeResult) {
    // Cleared first, so that every early way out reports 0.
    if (exchangeResult != nullptr) *exchangeResult = 0;
    platform::SOCKET s = platform::kInvalidSocket;
    CSockSession session(&log);
    if (session.Startup() == 0) return 0;
    if (session.CreateSocket(&s) == 1) {
        if (session.Connect(address, s, platform::g_endpoints.devicePort) == 1) {
            // A mode other than the two uploads still connects, but runs no exchange and keeps
            // this 0.
            int result = 0;
            if (mode == TRANSFER_FIRMWARE_UPLOAD) {
                CFirmwareUpload upload(&log);
                result = upload.Upload(s, session, data, length);
            } else if (mode == TRANSFER_CONFIG_UPLOAD) {
                CConfigTransfer transfer(&log);
                result = transfer.Upload(s, session, data, length);
            }
            if (exchangeResult != nullptr) *exchangeResult = result;
        }
        session.CloseSocket(s);
    }
    return session.Cleanup();
}

// `data` must not be null and should come in empty: when the connection fails or the mode differs,
// the buffer is left as it was passed.
int DownloadFromDevice(uint32_t address, ConfigBytes* data, int32_t* length, int32_t mode,
                       CTransferLog& log) {
    platform::SOCKET s = platform::kInvalidSocket;
    CSockSession session(&log);
    if (session.Startup() == 0) return 0;
    if (session.CreateSocket(&s) == 1) {
        if (session.Connect(address, s, platform::g_endpoints.devicePort) == 1 &&
            mode == TRANSFER_CONFIG_DOWNLOAD) {
            CConfigTransfer transfer(&log);
            // Only a proved configuration leaves a buffer behind.
            if (transfer.Download(s, session, data, length) != 1) data->reset();
        }
        session.CloseSocket(s);
    }
    return session.Cleanup();
}
