#pragma once
// The waits of the transfer exchanges, in whole seconds per wait. The defaults are the devices'
// own; tests shorten them through SetForTesting so that fault cases run fast.
#include <cstdint>

// Every wait of the header, image and configuration blocks.
inline constexpr int32_t TRANSFER_WAIT_SECONDS = 3;
// The first wait for a firmware status reply.
inline constexpr int32_t FIRMWARE_WAIT_SECONDS = 120;
// Status reads that time out in a row before a firmware upload gives up.
inline constexpr int FIRMWARE_STATUS_TIMEOUTS = 3;

class CTransferTimeouts {
public:
    static int32_t TransferSeconds();
    static int32_t FirmwareWaitSeconds();

    // Test seam: replaces both waits for every later exchange of the process.
    static void SetForTesting(int32_t transferSeconds, int32_t firmwareWaitSeconds);
    static void Restore();
};
