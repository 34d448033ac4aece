// The bytes a device sends back on a configuration download (reply header, then payload), fed to
// CConfigTransfer::Download over a socket pair whose peer has ended its writing.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "fuzz/socket_pair_feed.h"
#include "platform/byte_order.h"
#include "transfer/config_transfer.h"
#include "transfer/sock_session.h"
#include "transfer/transfer_header.h"
#include "transfer/transfer_log.h"
#include "transfer/transfer_timeouts.h"

namespace {

// Declared lengths from here up to what a signed 32-bit count holds are allocated as declared;
// that is the tool's behaviour, but every such input would spend the run on large allocations.
constexpr uint32_t kLargestAllocation = 1u << 20;
constexpr uint32_t kSignedMax = 0x7FFFFFFFu;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Every read ends at the input's end; the short wait only bounds a mistake.
    static const bool ready = [] {
        CTransferTimeouts::SetForTesting(1, 1);
        return true;
    }();
    (void)ready;
    if (size >= TRANSFER_HEADER_SIZE) {
        const uint32_t declared =
            platform::ReadLittleEndian32(data + TRANSFER_HEADER_LENGTH_OFFSET);
        if (declared > kLargestAllocation && declared <= kSignedMax) return 0;
    }
    CSocketPairFeed feed(data, size, false);
    if (!feed.Ok()) return 0;
    CTransferLog log(nullptr);
    CSockSession session(&log);
    CConfigTransfer transfer(&log);
    ConfigBytes result;
    int32_t length = -1;
    if (transfer.Download(feed.ToolSocket(), session, &result, &length) == 1) {
        // On success the buffer holds exactly `length` bytes: touch each one.
        if (length < 0 || !result) __builtin_trap();
        uint32_t sum = CConfigTransfer::Checksum(result.get(), static_cast<size_t>(length));
        volatile uint32_t sink = sum;
        (void)sink;
    } else if (result) {
        __builtin_trap();  // a failed download hands out no data
    }
    return 0;
}
