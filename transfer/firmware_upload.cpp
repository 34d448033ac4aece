#include "transfer/firmware_upload.h"

#include <cstring>
#include <limits>
#include <string>

#include "platform/byte_order.h"
#include "transfer/sock_session.h"
#include "transfer/transfer_header.h"
#include "transfer/transfer_log.h"

namespace {

constexpr int32_t kStatusSize = 4;

// The status wait grows threefold at every "flashing started"; it stops growing at the largest
// wait a 32-bit count can hold instead of wrapping.
int32_t TripleWait(int32_t wait) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    return wait > kMax / 3 ? kMax : wait * 3;
}

}  // namespace

CFirmwareUpload::CFirmwareUpload(CTransferLog* log) : m_pLog(log) {}

CFirmwareUpload::~CFirmwareUpload() = default;

std::string CFirmwareUpload::StatusText(int32_t status) {
    switch (status) {
        case 0:
            return "Status reply: Or!";
        case 2:
            return "Status reply: Ready!";
        case 3:
            return "Status reply: Out of Memory!";
        case 4:
            return "Status reply: internal error!";
        case 5:
            return "Status reply: invalid device Id!";
        case 6:
            return "Status reply: invalid checksum!";
        case 7:
            return "Status reply: invalid size of firmware!";
        case 8:
            return "Status reply: Flashing started!";
        case 9:
            return "Status reply: Flashing ready!";
        default:
            return "Status reply: Unknown!";
    }
}

int CFirmwareUpload::Upload(platform::SOCKET s, CSockSession& session, const uint8_t* data,
                            int32_t length) {
    int result = 0;
    m_pLog->AddLine("Uploading...");
    if (length < 0) return 0;

    uint8_t header[TRANSFER_HEADER_SIZE] = {};
    std::memcpy(header, FIRMWARE_HEADER_TEXT, sizeof FIRMWARE_HEADER_TEXT);
    platform::WriteLittleEndian32(header + TRANSFER_HEADER_LENGTH_OFFSET,
                                  static_cast<uint32_t>(length));
    const int32_t blockSeconds = CTransferTimeouts::TransferSeconds();
    if (session.SendData(s, header, TRANSFER_HEADER_SIZE, blockSeconds) !=
        static_cast<int32_t>(TRANSFER_HEADER_SIZE)) {
        return 0;
    }
    if (session.SendData(s, data, length, blockSeconds) != length) return 0;

    int32_t wait = CTransferTimeouts::FirmwareWaitSeconds();
    int timeoutsInARow = 0;
    bool done = false;
    while (!done) {
        uint8_t reply[kStatusSize] = {};
        CSockSession::ReceiveEnd end = CSockSession::ReceiveEnd::Complete;
        if (session.ReceiveData(s, reply, kStatusSize, wait, &end) != kStatusSize) {
            m_pLog->AddLine("Unexpectrd antwort");
            // A closed or broken connection gives no further status; a silent device gets a
            // few more waits before the upload gives up.
            if (end != CSockSession::ReceiveEnd::TimedOut) return 0;
            if (++timeoutsInARow >= FIRMWARE_STATUS_TIMEOUTS) return 0;
            continue;
        }
        timeoutsInARow = 0;
        auto status = static_cast<int32_t>(platform::ReadLittleEndian32(reply));
        m_pLog->AddLine(StatusText(status));
        if (status >= 3 && status <= 7) {
            m_pLog->NoteFailure("status " + std::to_string(status) + " (" +
                                StatusText(status).substr(14) + ")");
        }
        switch (status) {
            case 3:
            case 4:
            case 5:
            case 6:
            case 7:
                result = 0;
                done = true;
                break;
            case 8:
                wait = TripleWait(wait);
                break;
            case 9:
                result = 1;
                done = true;
                m_pLog->AddLine("System rebooting...");
                break;
            default:
                break;
        }
    }
    return result;
}
