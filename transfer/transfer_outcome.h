#pragma once
// The line that closes a transfer's log in the window: "Done." when the transfer did its job
// (status 9 after a firmware upload, the file written after a configuration download), else
// "Failed: " and the reason. As a line sink it passes every line of the job on to `inner` and
// keeps the last one, which names the reason when the job fails.
#include <cstdint>
#include <memory>
#include <string>

#include "transfer/line_sink.h"
#include "transfer/transfer_job.h"

class CTransferOutcome : public CLineSink {
public:
    explicit CTransferOutcome(std::shared_ptr<CLineSink> inner);
    ~CTransferOutcome() override;

    bool AddLine(const std::string& line) override;

    // `jobResult` is RunTransferJob's result, `lastLine` the job's last line ("" for none).
    static std::string FinalLine(int jobResult, int32_t mode, const std::string& lastLine);

    // Runs `job` on a worker thread of its own with this kind of sink around the job's sink,
    // and adds the final line after the job's own lines. false as StartTransferJob.
    static bool StartJob(const TransferJob& job);

private:
    std::shared_ptr<CLineSink> m_pInner;
    std::string m_strLastLine;  // only touched on the job's thread
};
