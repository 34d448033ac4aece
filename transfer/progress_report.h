#pragma once
// The job's side of its progress reports: passes them to a CProgressSink (none: dropped), at most
// one byte report per kSteps-th part of the total besides the first and the last, so that a
// front end that redraws for each report is not flooded by small socket reads and writes; and
// at least one every kMaxStep bytes, however large the total.
#include <cstdint>
#include <memory>

#include "transfer/progress_sink.h"

class CProgressReport {
public:
    static constexpr int64_t kSteps = 200;
    static constexpr int64_t kMaxStep = 256 * 1024;

    explicit CProgressReport(std::shared_ptr<CProgressSink> sink = nullptr);
    ~CProgressReport();

    bool HasSink() const { return m_pSink != nullptr; }
    void Bytes(int64_t done, int64_t total);
    void Waiting();
    void Finished(bool succeeded);

private:
    std::shared_ptr<CProgressSink> m_pSink;
    int64_t m_lastDone = -1;
    int64_t m_lastTotal = -1;
};
