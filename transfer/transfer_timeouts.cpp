/*
 * Keeps both waits in process-wide atomics, so one thread may read a wait while another sets it.
 */
#include "transfer/transfer_timeouts.h"

#include <atomic>

namespace {
std::atomic<int32_t> g_transferSeconds{TRANSFER_WAIT_SECONDS};
std::atomic<int32_t> g_firmwareWaitSeconds{FIRMWARE_WAIT_SECONDS};
}  // namespace

int32_t CTransferTimeouts::TransferSeconds() { return g_transferSeconds.load(); }

int32_t CTransferTimeouts::FirmwareWaitSeconds() { return g_firmwareWaitSeconds.load(); }

void CTransferTimeouts::SetForTesting(int32_t transferSeconds, int32_t firmwareWaitSeconds) {
    // These are two separate stores: a reader in between sees the new transfer wait with the old
    // firmware wait.
    g_transferSeconds = transferSeconds;
    g_firmwareWaitSeconds = firmwareWaitSeconds;
}

void CTransferTimeouts::Restore() { SetForTesting(TRANSFER_WAIT_SECONDS, FIRMWARE_WAIT_SECONDS); }
