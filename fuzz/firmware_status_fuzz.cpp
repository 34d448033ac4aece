// The status replies a device sends after a firmware image, fed to CFirmwareUpload::Upload over a
// socket pair whose peer has ended its writing. The first input byte picks whether the peer is
// gone before the upload starts (its sends then fail); the rest is the status stream.
#include <cstddef>
#include <cstdint>

#include "fuzz/socket_pair_feed.h"
#include "transfer/firmware_upload.h"
#include "transfer/sock_session.h"
#include "transfer/transfer_log.h"
#include "transfer/transfer_timeouts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        CTransferTimeouts::SetForTesting(1, 1);
        return true;
    }();
    (void)ready;
    if (size < 1) return 0;
    const bool closePeer = (data[0] & 1) != 0;
    CSocketPairFeed feed(data + 1, size - 1, closePeer);
    if (!feed.Ok()) return 0;
    CTransferLog log(nullptr);
    CSockSession session(&log);
    CFirmwareUpload upload(&log);
    // A small image fits the socket buffer, so the sends never wait for the peer to read.
    static const uint8_t image[64] = {1, 2, 3, 4, 5, 6, 7, 8};
    const int result = upload.Upload(feed.ToolSocket(), session, image, sizeof image);
    if (result != 0 && result != 1) __builtin_trap();
    return 0;
}
