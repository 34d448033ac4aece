#include "transfer/transfer_log.h"

#include <utility>

CTransferLog::CTransferLog(std::shared_ptr<CLineSink> sink, std::shared_ptr<CProgressSink> progress)
    : m_pSink(std::move(sink)), m_progress(std::move(progress)) {}

CTransferLog::~CTransferLog() = default;

void CTransferLog::NoteFailure(const std::string& reason) {
    if (m_pSink) m_pSink->NoteFailure(reason);
}

void CTransferLog::NoteStatus(int32_t status) {
    if (m_pSink) m_pSink->NoteStatus(status);
}

void CTransferLog::AddLine(const std::string& text) {
    // The sink's answer (dropped or shown) does not change what the job does next.
    if (m_pSink) m_pSink->AddLine(text);
}
