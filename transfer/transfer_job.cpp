/*
 * Runs one transfer from a job record: StartTransferJob copies the record into a worker thread,
 * TransferJobThread takes its own copy, and RunTransferJob logs the device's details and picks the
 * sequence for the mode. Copies of a record share the sinks and the image through their pointers.
 */
#include "transfer/transfer_job.h"

#include "platform/worker_thread.h"
#include "transfer/active_sockets.h"
#include "transfer/transfer_log.h"
#include "transfer/transfer_sequences.h"

// StartTransferJob copies before it returns, so the record can then be filled for the next job.
TransferJob g_transferJob;

namespace {

const char* HeaderLine(int32_t mode) {
    switch (mode) {
        case TRANSFER_FIRMWARE_UPLOAD:
            return "Upload Firmware!";
        case TRANSFER_CONFIG_UPLOAD:
            return "Upload Configuration!";
        case TRANSFER_CONFIG_DOWNLOAD:
            return "Download Configuration!";
        default:
            return "";
    }
}

}  // namespace

int RunTransferJob(const TransferJob& job) {
    if (!job.m_device) return 0;
    const CDeviceInfo& device = *job.m_device;
    CTransferLog log(job.m_pSink, job.m_pProgress);
    log.AddLine(HeaderLine(job.m_nMode));
    log.AddLine("Device Mac Address:" + device.GetMacText());
    log.AddLine("Firmware Version:" + device.GetVersion());
    log.AddLine("Ip Address:" + CDeviceInfo::FormatAddress(device.GetIp()));
    switch (job.m_nMode) {
        case TRANSFER_FIRMWARE_UPLOAD:
        case TRANSFER_CONFIG_UPLOAD:
            // An image in memory takes precedence over m_strPath, which is then not read.
            if (job.m_pImage) {
                for (const std::string& line : job.m_imageLines) log.AddLine(line);
                return RunUploadImage(device, *job.m_pImage, job.m_nMode, log);
            }
            return RunUpload(device, job.m_strPath, job.m_nMode, log);
        case TRANSFER_CONFIG_DOWNLOAD:
            return RunDownload(device, job.m_strPath, job.m_nMode, log);
        // An unknown mode fails only here, after the header lines, the first of them empty, have
        // been logged.
        default:
            return 0;
    }
}

int TransferJobThread(const TransferJob* job) {
    if (job == nullptr) return 0;
    const TransferJob copy = *job;  // the record may be overwritten by the next job
    RunTransferJob(copy);
    return 0;
}

// True means only that the thread started. The result of RunTransferJob is dropped there, so the
// outcome reaches the front end through the sinks.
bool StartTransferJob(const TransferJob& job) {
    if (!job.m_device) return false;
    return platform::CWorkerThread::Start([copy = job]() { TransferJobThread(&copy); });
}

void AbortAllTransferJobs() { CActiveSockets::ShutdownAll(); }
