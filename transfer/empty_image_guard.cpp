/*
 * Stops a firmware upload of exactly 0 bytes, leaving a log line and a failure reason; other modes
 * and lengths pass without a trace.
 */
#include "transfer/empty_image_guard.h"

#include "transfer/transfer_job.h"
#include "transfer/transfer_log.h"

bool CEmptyImageGuard::Refuses(int32_t mode, int32_t length, CTransferLog& log) {
    if (mode != TRANSFER_FIRMWARE_UPLOAD || length != 0) return false;
    log.AddLine(kRefusalLine);
    log.NoteFailure("the firmware file is empty");
    return true;
}
