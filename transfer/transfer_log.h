#pragma once
// The one channel through which a transfer job reports: every line goes to the job's line sink
// (the transfer dialog's list box or the console) in the order it was added. A sink that has
// gone away drops the line; the job goes on. A run of identical lines is folded
// (CRepeatedLineFold): a few pass, then one line says how many more came, at the latest when the
// log ends.
#include <cstdint>
#include <memory>
#include <string>

#include "transfer/line_sink.h"
#include "transfer/progress_report.h"
#include "transfer/repeated_line_fold.h"

class CTransferLog {
public:
    // A null sink drops every line; a null progress sink every progress report.
    explicit CTransferLog(std::shared_ptr<CLineSink> sink,
                          std::shared_ptr<CProgressSink> progress = nullptr);
    ~CTransferLog();

    // Appends `text` as the next line; returns once the sink has taken or dropped it.
    void AddLine(const std::string& text);
    // Passes the reason of a failure to the sink (CLineSink::NoteFailure); logs nothing.
    void NoteFailure(const std::string& reason);
    // Passes a device's status number to the sink (CLineSink::NoteStatus); logs nothing.
    void NoteStatus(int32_t status);
    // How far the exchange has come (bytes, or the wait for a status).
    CProgressReport& Progress() { return m_progress; }

private:
    std::shared_ptr<CLineSink> m_pSink;
    CProgressReport m_progress;
    CRepeatedLineFold m_fold;
};
