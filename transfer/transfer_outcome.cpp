/*
 * Wraps a job's sink so that the log can end in one closing line. StartJob puts the wrapper into a
 * copy of the job, and AddLine remembers the latest line on its way to the inner sink. When the
 * job returns, FinalLine turns its result, mode and last line into the closing text, which takes
 * the same way.
 */
#include "transfer/transfer_outcome.h"

#include <algorithm>
#include <cctype>

#include "platform/worker_thread.h"

namespace {

// A line of the log that reports a fault by itself (as against a step that went well).
bool ReportsAFault(const std::string& line) {
    std::string lower(line);
    // tolower is undefined for negative values other than EOF, so each byte goes in as unsigned
    // char.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* word : {"error", "fail", "unable", "unexpect", "invalid", "unknown",
                             "out of memory", "too large"}) {
        if (lower.find(word) != std::string::npos) return true;
    }
    return false;
}

}  // namespace

CTransferOutcome::CTransferOutcome(std::shared_ptr<CLineSink> inner) : m_pInner(std::move(inner)) {}

CTransferOutcome::~CTransferOutcome() = default;

bool CTransferOutcome::AddLine(const std::string& line) {
    // Kept before it is passed on, so a line that the inner sink drops can still name the reason.
    m_strLastLine = line;
    return m_pInner ? m_pInner->AddLine(line) : false;
}

std::string CTransferOutcome::FinalLine(int jobResult, int32_t mode, const std::string& lastLine) {
    if (jobResult == 1) {
        // A configuration upload that connected has still sent nothing: the device is unchanged.
        return mode == TRANSFER_CONFIG_UPLOAD
                   ? "Failed: a configuration upload sends nothing to the device"
                   : "Done.";
    }
    if (lastLine.empty()) return "Failed: the transfer did not start";
    // With result 0, "Unable to connect" becomes "Failed: Unable to connect", while a last line
    // "Connected" names no fault and is quoted after "stopped after".
    if (ReportsAFault(lastLine)) return "Failed: " + lastLine;
    return "Failed: stopped after \"" + lastLine + "\"";
}

bool CTransferOutcome::StartJob(const TransferJob& job) {
    if (!job.m_device) return false;
    TransferJob copy = job;
    auto outcome = std::make_shared<CTransferOutcome>(job.m_pSink);
    copy.m_pSink = outcome;
    return platform::CWorkerThread::Start([copy, outcome]() {
        const int result = RunTransferJob(copy);
        const std::string line = FinalLine(result, copy.m_nMode, outcome->m_strLastLine);
        // The final line has to be worked out before this call, which overwrites m_strLastLine.
        outcome->AddLine(line);
        if (copy.m_pProgress) copy.m_pProgress->OnFinished(line == "Done.");
    });
}
