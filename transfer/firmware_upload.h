#pragma once
// Firmware upload over a connected transfer socket: the 56-byte header, the image unchanged, then
// the device's 4-byte status replies, read through the firmware status table, until a status ends
// the upload. Upload returns 1 when the device reported "flashing ready" (status 9) and 0 when it
// refused, fell silent or closed, or the status phase outlasted CFirmwareStatusWait's bound. The
// socket stays the caller's.
#include <cstdint>
#include <string>

#include "platform/socket_api.h"
#include "transfer/transfer_timeouts.h"

class CSockSession;
class CTransferLog;

class CFirmwareUpload {
public:
    explicit CFirmwareUpload(CTransferLog* log);
    ~CFirmwareUpload();

    int Upload(platform::SOCKET s, CSockSession& session, const uint8_t* data, int32_t length);
    // The log line for a status number; "Status reply: Unknown!" for numbers not in the table.
    static std::string StatusText(int32_t status);

private:
    CTransferLog* m_pLog;
};
