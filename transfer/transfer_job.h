#pragma once
// One transfer job: which device, where the log goes, which file and which mode. A job runs on a
// worker thread of its own and works on its own copy of this record, device record included, so
// neither the device list nor a later job can change it while it runs.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "discovery/model/device_info.h"
#include "transfer/line_sink.h"
#include "transfer/progress_sink.h"
#include "transfer/transfer_modes.h"

struct TransferJob {
    std::optional<CDeviceInfo> m_device;  // a copy of the record, taken when the job is set up
    std::shared_ptr<CLineSink> m_pSink;   // the log's destination; may drop lines once closed
    std::string m_strPath;
    int32_t m_nMode = 0;
    std::shared_ptr<CProgressSink> m_pProgress;  // bytes moved and status waits; may be null
    // An upload's bytes already in memory (one file read once for many jobs): when set, an
    // upload sends these instead of reading m_strPath, and logs no file lines.
    std::shared_ptr<const std::vector<uint8_t>> m_pImage;
    // The file lines of the read that gave m_pImage, logged where a read of the file would log
    // them; empty for a shared image whose lines the front end shows itself.
    std::vector<std::string> m_imageLines;
};

// The process-wide job record that a front end fills before it starts a job.
extern TransferJob g_transferJob;

// The job thread's routine: copies *job first, logs the header lines, runs the sequence, 0.
int TransferJobThread(const TransferJob* job);
// The same, on the calling thread; 1 when the transfer did its job: status 9 after a firmware
// upload, the file written after a download, the connection made for a configuration upload.
int RunTransferJob(const TransferJob& job);
// Starts a job on its own worker thread with a copy of `job`. false when the job has no device
// or no thread could be started.
bool StartTransferJob(const TransferJob& job);
// For a front end that exits: wakes every wait of the running jobs so that they end promptly,
// and lets no new transfer connect. Call it before platform::CWorkerThread::WaitForAll.
void AbortAllTransferJobs();
