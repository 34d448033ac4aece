/*
 * Sends a header and then the image over the caller's socket, and reduces the device's status
 * replies to a single 1 or 0. Both sends must go out in full before the status loop starts. In the
 * loop the status table decides whether a reply ends the upload, while CFirmwareStatusWait limits
 * each read and the loop as a whole.
 */
#include "transfer/firmware_upload.h"

#include <cstring>
#include <string>

#include "platform/byte_order.h"
#include "transfer/firmware_status_table.h"
#include "transfer/firmware_status_wait.h"
#include "transfer/sock_session.h"
#include "transfer/transfer_header.h"
#include "transfer/transfer_log.h"

namespace {

constexpr int32_t kStatusSize = 4;

}  // namespace

CFirmwareUpload::CFirmwareUpload(CTransferLog* log) : m_pLog(log) {}

CFirmwareUpload::~CFirmwareUpload() = default;

std::string CFirmwareUpload::StatusText(int32_t status) {
    return CFirmwareStatusTable::Find(status).text;
}

int CFirmwareUpload::Upload(platform::SOCKET s, CSockSession& session, const uint8_t* data,
                            int32_t length) {
    m_pLog->AddLine("Uploading...");
    if (length < 0) return 0;

    // Zeroed first, so header bytes that neither the text nor the length covers go out as 0
    // instead of leftover stack contents.
    uint8_t header[TRANSFER_HEADER_SIZE] = {};
    std::memcpy(header, FIRMWARE_HEADER_TEXT, sizeof FIRMWARE_HEADER_TEXT);
    // The byte order is fixed whatever the host uses: a length of 0x00012345 goes out as 45 23 01
    // 00.
    platform::WriteLittleEndian32(header + TRANSFER_HEADER_LENGTH_OFFSET,
                                  static_cast<uint32_t>(length));
    const int32_t blockSeconds = CTransferTimeouts::TransferSeconds();
    if (session.SendData(s, header, TRANSFER_HEADER_SIZE, blockSeconds) !=
        static_cast<int32_t>(TRANSFER_HEADER_SIZE)) {
        return 0;
    }
    CProgressReport& progress = m_pLog->Progress();
    progress.Bytes(0, length);
    if (progress.HasSink())
        session.SetSendProgress(
            [&progress, length](int32_t sent) { progress.Bytes(sent, length); });
    const int32_t sent = session.SendData(s, data, length, blockSeconds);
    // Cleared before the result is checked, so a short send does not leave this upload's callback
    // in the session, which belongs to the caller.
    session.SetSendProgress(nullptr);
    if (sent != length) return 0;
    progress.Waiting();

    CFirmwareStatusWait wait(CTransferTimeouts::FirmwareWaitSeconds());
    int timeoutsInARow = 0;
    while (!wait.Expired()) {
        uint8_t reply[kStatusSize] = {};
        CSockSession::ReceiveEnd end = CSockSession::ReceiveEnd::Complete;
        if (session.ReceiveData(s, reply, kStatusSize, wait.Next(), &end) != kStatusSize) {
            m_pLog->AddLine("Unexpectrd antwort");
            // A closed or broken connection gives no further status; a silent device gets a
            // few more waits before the upload gives up.
            if (end != CSockSession::ReceiveEnd::TimedOut) return 0;
            // A complete reply resets the count, so only consecutive silent waits add up to the
            // limit. A device that keeps repeating a status is stopped by the loop's bound
            // instead.
            if (++timeoutsInARow >= FIRMWARE_STATUS_TIMEOUTS) return 0;
            continue;
        }
        timeoutsInARow = 0;
        const auto status = static_cast<int32_t>(platform::ReadLittleEndian32(reply));
        // Noted before the status is judged, so the last number is kept for the outcome even when
        // the table does not know it.
        m_pLog->NoteStatus(status);
        const CFirmwareStatusTable::Entry& entry = CFirmwareStatusTable::Find(status);
        m_pLog->AddLine(entry.text);
        if (entry.outcome == CFirmwareStatusTable::Outcome::Success) {
            m_pLog->AddLine("System rebooting...");
            return 1;
        }
        if (entry.outcome == CFirmwareStatusTable::Outcome::Failure) {
            // Dropping the 14-character prefix turns status 6 into "status 6 (invalid checksum!)".
            m_pLog->NoteFailure("status " + std::to_string(status) + " (" +
                                std::string(entry.text).substr(14) + ")");
            return 0;
        }
        // Applies from the next read on: a first wait of 120 s becomes 360 s, still cut to what is
        // left of the bound.
        if (entry.wait == CFirmwareStatusTable::WaitEffect::Triple) wait.Triple();
    }
    m_pLog->NoteFailure("no final status within " +
                        std::to_string(CFirmwareStatusWait::kBound.count()) + " s");
    return 0;  // the status phase reached its bound
}
