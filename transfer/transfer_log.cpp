/*
 * Sends lines through the fold to the sink, while failure reasons and status numbers go past the
 * fold.
 */
#include "transfer/transfer_log.h"

#include <utility>

CTransferLog::CTransferLog(std::shared_ptr<CLineSink> sink, std::shared_ptr<CProgressSink> progress)
    : m_pSink(std::move(sink)), m_progress(std::move(progress)) {}

CTransferLog::~CTransferLog() {
    // Finish gives the line still owed for a run that was open at the end, which no later line
    // would bring out.
    if (const auto closing = m_fold.Finish(); closing && m_pSink) m_pSink->AddLine(*closing);
}

void CTransferLog::NoteFailure(const std::string& reason) {
    if (m_pSink) m_pSink->NoteFailure(reason);
}

void CTransferLog::NoteStatus(int32_t status) {
    if (m_pSink) m_pSink->NoteStatus(status);
}

void CTransferLog::AddLine(const std::string& text) {
    if (!m_pSink) return;
    // The sink's answer (dropped or shown) does not change what the job does next.
    for (const std::string& line : m_fold.Take(text)) m_pSink->AddLine(line);
}
