#pragma once
// Where a transfer job reports how far it has come: bytes moved of the total for a firmware
// upload (sent) and a configuration download (received), and the wait for the device's status
// once a firmware image is out. Called on the job's thread.
#include <cstdint>

class CProgressSink {
public:
    virtual ~CProgressSink() = default;
    // `done` of `total` bytes have gone out or come in (0 <= done <= total).
    virtual void OnBytes(int64_t done, int64_t total) = 0;
    // Everything is sent; the job waits for the device's status, with no measure of how long.
    virtual void OnWaiting() = 0;
    // The job has ended; `succeeded` as its closing line says ("Done." or "Failed: ...").
    virtual void OnFinished(bool succeeded) { (void)succeeded; }
};
