/*
 * Fetches a configuration from a device over a connected socket and hands it over as descrambled
 * bytes. Download sends a request block, checks the reply header, reads a prefix that holds
 * checksum and key, then collects the data in a growing buffer. Checksum proves the data as
 * received, Descramble turns them in place, and the buffer's memory passes to the caller. From the
 * check of the reply text on, each failure leaves its reason in the log before 0 is returned.
 */
#include "transfer/config_transfer.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#include <string>
#endif

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/byte_order.h"
#include "transfer/growing_buffer.h"
#include "transfer/payload_receiver.h"
#include "transfer/sock_session.h"
#include "transfer/transfer_header.h"
#include "transfer/transfer_log.h"
#include "transfer/transfer_timeouts.h"

namespace {

// One line that says why the payload stopped, for the front end's closing error.
void NotePayloadEnd(CTransferLog* log, const CPayloadReceiver& receiver, uint32_t declared) {
    const std::string received = std::to_string(receiver.Received());
    switch (receiver.LastEnd()) {
        case CPayloadReceiver::End::Closed:
            log->NoteFailure("connection closed after " + received + " bytes");
            break;
        case CPayloadReceiver::End::TimedOut:
            log->NoteFailure("time-out after " + std::to_string(receiver.WaitSeconds()) + " s");
            break;
        case CPayloadReceiver::End::TooLong:
            log->NoteFailure("the payload stopped after " + received + " of " +
                             std::to_string(declared) + " bytes (the whole download may take " +
                             std::to_string(CPayloadReceiver::WholeTimeMax().count()) + " s)");
            break;
        case CPayloadReceiver::End::TooSlow:
            log->NoteFailure("the payload stopped after " + received + " of " +
                             std::to_string(declared) + " bytes (below the speed floor)");
            break;
        // Catches every end without a case of its own, so the log gets a reason in any event.
        default:
            log->NoteFailure("the connection failed after " + received + " bytes");
            break;
    }
}

}  // namespace

CConfigTransfer::CConfigTransfer(CTransferLog* log) : m_pLog(log) {}

CConfigTransfer::~CConfigTransfer() = default;

uint32_t CConfigTransfer::Checksum(const uint8_t* data, size_t count) {
    // The sum modulo 2^32 is the low half of the exact 64-bit sum.
    uint64_t total = 0;
    // Shared by both loops: the vector loop leaves it at a multiple of 64 and the last loop goes
    // on from there. For 130 bytes two rounds take 128 and the last loop adds 2; without SSE2 it
    // adds them all.
    size_t i = 0;
#if defined(__SSE2__)
    // psadbw adds eight bytes at a time into 64-bit lanes; four accumulators keep it busy.
    const __m128i zero = _mm_setzero_si128();
    __m128i acc[4] = {zero, zero, zero, zero};
    for (; i + 64 <= count; i += 64) {
        for (int k = 0; k < 4; ++k) {
            const __m128i bytes = _mm_loadu_si128(
                reinterpret_cast<const __m128i*>(data + i + 16 * static_cast<size_t>(k)));
            // The absolute difference from zero is the byte itself, so each 64-bit lane grows by
            // the sum of eight bytes, at most 8 * 255 = 2040 a round.
            acc[k] = _mm_add_epi64(acc[k], _mm_sad_epu8(bytes, zero));
        }
    }
    const __m128i sum = _mm_add_epi64(_mm_add_epi64(acc[0], acc[1]), _mm_add_epi64(acc[2], acc[3]));
    uint64_t lanes[2];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes), sum);
    total = lanes[0] + lanes[1];
#endif
    for (; i < count; ++i) total += data[i];
    return static_cast<uint32_t>(total);
}

// Works in place: the byte b at index i becomes ~(b + key * i), cut to eight bits. With key 3, the
// byte 0x10 at index 2 gives 0x10 + 6 = 0x16 and then 0xE9. The index counts from `data`, so data
// split over several calls come out right only when each later piece starts at a multiple of 256.
void CConfigTransfer::Descramble(uint8_t* data, size_t count, uint32_t key) {
    // key * i mod 256 depends only on i mod 256, so one table serves every 256-byte block.
    uint8_t table[256];
    for (uint32_t j = 0; j < 256; ++j) table[j] = static_cast<uint8_t>(key * j);
    size_t i = 0;
    for (; i + 256 <= count; i += 256) {
        uint8_t* block = data + i;
        for (size_t j = 0; j < 256; ++j) block[j] = static_cast<uint8_t>(~(block[j] + table[j]));
    }
    // Here i is a multiple of 256, so the table starts again at 0; at most 255 bytes are left,
    // which keeps j inside it.
    for (size_t j = 0; i < count; ++i, ++j) {
        data[i] = static_cast<uint8_t>(~(data[i] + table[j]));
    }
}

// Returns 1 with the bytes in *data, or 0. Go by the result and not by *length, which is already
// set when the checksum fails.
int CConfigTransfer::Download(platform::SOCKET s, CSockSession& session, ConfigBytes* data,
                              int32_t* length) {
    const int32_t seconds = CTransferTimeouts::TransferSeconds();
    uint8_t block[TRANSFER_HEADER_SIZE] = {};
    std::memcpy(block, CONFIG_REQUEST_TEXT, sizeof CONFIG_REQUEST_TEXT);
    constexpr auto kHeaderSize = static_cast<int32_t>(TRANSFER_HEADER_SIZE);
    if (session.SendData(s, block, kHeaderSize, seconds) < kHeaderSize) return 0;
    if (session.ReceiveData(s, block, kHeaderSize, seconds) != kHeaderSize) return 0;
    // The reply text and its terminating NUL; what follows the NUL is not examined.
    if (std::memcmp(block, CONFIG_REPLY_TEXT, sizeof CONFIG_REPLY_TEXT) != 0) {
        m_pLog->NoteFailure("the device's reply is no configuration");
        return 0;
    }

    const uint32_t declared = platform::ReadLittleEndian32(block + TRANSFER_HEADER_LENGTH_OFFSET);
    // Too short for the checksum and the key: nothing usable, and nothing more is read.
    if (declared < CONFIG_DATA_OFFSET) {
        m_pLog->NoteFailure("the configuration is too short (" + std::to_string(declared) +
                            " bytes)");
        return 0;
    }
    // A count the signed 32-bit receive cannot carry is as unusable as one memory cannot hold.
    if (declared > static_cast<uint32_t>(INT32_MAX)) {
        m_pLog->AddLine("Memmory Error!");
        m_pLog->NoteFailure("out of memory");
        return 0;
    }
    // Refused on the declared count alone, before any payload is read or a buffer for it is made.
    if (declared > kDeclaredLengthMax) {
        m_pLog->AddLine("Error: Configuration too large (" + std::to_string(declared) +
                        " bytes, at most " + std::to_string(kDeclaredLengthMax) + ")!");
        m_pLog->NoteFailure("the device declares a configuration of " + std::to_string(declared) +
                            " bytes, more than " + std::to_string(kDeclaredLengthMax));
        return 0;
    }
    const auto n = static_cast<int32_t>(declared);
    // Cannot be negative, since shorter counts were refused above. A count of exactly
    // CONFIG_DATA_OFFSET gives 0, and the receive loop is then skipped.
    const int32_t dataLength = n - static_cast<int32_t>(CONFIG_DATA_OFFSET);

    // Memory follows the bytes that arrive, not the declared length, and the data are held
    // once: received, proved and descrambled in the buffer that is handed over.
    CPayloadReceiver receiver(s, seconds);
    CProgressReport& progress = m_pLog->Progress();
    progress.Bytes(0, n);
    if (progress.HasSink())
        receiver.SetProgress([&progress, n](int64_t received) { progress.Bytes(received, n); });
    // Read apart from the data so that the buffer begins with the first data byte, the one
    // Descramble counts as index 0.
    uint8_t prefix[CONFIG_DATA_OFFSET] = {};
    if (receiver.Receive(prefix, static_cast<int32_t>(CONFIG_DATA_OFFSET)) !=
        static_cast<int32_t>(CONFIG_DATA_OFFSET)) {
        NotePayloadEnd(m_pLog, receiver, declared);
        return 0;
    }
    CGrowingBuffer buffer(static_cast<size_t>(dataLength));
    while (buffer.Size() < static_cast<size_t>(dataLength)) {
        size_t room = 0;
        uint8_t* next = buffer.Room(&room);
        if (next == nullptr) {
            m_pLog->AddLine("Memmory Error!");
            m_pLog->NoteFailure("out of memory");
            return 0;
        }
        const auto want = static_cast<int32_t>(room);
        if (receiver.Receive(next, want) != want) {
            NotePayloadEnd(m_pLog, receiver, declared);
            return 0;
        }
        // Committed only after the whole piece has arrived, so Size never counts bytes that were
        // not received.
        buffer.Commit(room);
    }

    const uint32_t checksum = platform::ReadLittleEndian32(prefix + CONFIG_CHECKSUM_OFFSET);
    const uint32_t key = platform::ReadLittleEndian32(prefix + CONFIG_KEY_OFFSET);
    *length = dataLength;
    // The device's sum covers the bytes as sent, so this has to come before Descramble changes
    // them in the same buffer.
    if (Checksum(buffer.Data(), buffer.Size()) != checksum) {
        m_pLog->AddLine("CheckSum Failed!");
        m_pLog->NoteFailure("checksum failed");
        return 0;
    }
    Descramble(buffer.Data(), buffer.Size(), key);
    ConfigBytes result = buffer.Release();
    if (!result) {
        data->reset();
        m_pLog->AddLine("Memmory Error!");
        m_pLog->NoteFailure("out of memory");
        return 0;
    }
    *data = std::move(result);
    return 1;
}

// Sends nothing and still returns 1; for this mode CTransferOutcome::FinalLine is expected to turn
// that result into a "Failed: " line.
int CConfigTransfer::Upload(platform::SOCKET, CSockSession&, const uint8_t*, int32_t) { return 1; }
