/*
 * Thins out a job's byte reports before they reach the sink, by comparing each with the last one
 * passed on.
 */
#include "transfer/progress_report.h"

#include <algorithm>
#include <utility>

CProgressReport::CProgressReport(std::shared_ptr<CProgressSink> sink) : m_pSink(std::move(sink)) {}

CProgressReport::~CProgressReport() = default;

void CProgressReport::Bytes(int64_t done, int64_t total) {
    if (!m_pSink) return;
    total = std::max<int64_t>(total, 0);
    done = std::clamp<int64_t>(done, 0, total);
    // 1 MiB gives steps of 5242 bytes; 100 MiB would give 524288 and is held to 262144. The
    // minimum of 1 serves totals below kSteps.
    const int64_t step = std::clamp<int64_t>(total / kSteps, 1, kMaxStep);
    // A new total starts a new count; within one, the first, every step and the last are told.
    const bool fresh = total != m_lastTotal || done < m_lastDone;
    if (!fresh && done != total && done - m_lastDone < step) return;
    if (!fresh && done == m_lastDone) return;
    m_lastDone = done;
    m_lastTotal = total;
    m_pSink->OnBytes(done, total);
}

void CProgressReport::Finished(bool succeeded) {
    if (m_pSink) m_pSink->OnFinished(succeeded);
}

void CProgressReport::Waiting() {
    if (!m_pSink) return;
    // No real total is -1, so the next Bytes call counts as fresh.
    m_lastDone = -1;
    m_lastTotal = -1;
    m_pSink->OnWaiting();
}
