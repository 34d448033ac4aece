/*
 * Follows one transfer's byte reports and turns them into its line on the shared console board.
 * OnBytes records the counts and times under m_mutex; OnWaiting and OnFinished reuse those last
 * values with a state text in place of the time left. Until the first OnBytes sets m_start, the
 * other two do nothing.
 */
#include "cli/console/terminal_progress.h"

#include <cstdio>
#include <utility>

#include "cli/console/progress_text.h"

CTerminalProgress::CTerminalProgress(std::shared_ptr<CConsoleBoard> board, std::string label)
    : m_pBoard(std::move(board)), m_label(std::move(label)) {}

CTerminalProgress::~CTerminalProgress() = default;

std::string CTerminalProgress::Line(const std::string& label, int64_t done, int64_t total,
                                    double seconds, const std::string& state, int columns) {
    // An empty transfer counts as complete, which also avoids dividing by zero. The division
    // rounds down, so 999 of 1000 bytes show 99%.
    const int64_t percent = total > 0 ? done * 100 / total : 100;
    char pct[8];
    std::snprintf(pct, sizeof pct, "%3d%%", static_cast<int>(percent));
    const double speed = seconds > 0 ? static_cast<double>(done) / seconds : 0;
    const std::string speedText = speed > 0 ? CProgressText::Size(speed) + "/s" : "-";
    std::string tail = state;
    // With 25 of 100 bytes after 5 seconds the speed is 5 B/s, and the other 75 bytes give "15 s
    // left".
    if (tail.empty() && speed > 0 && done < total)
        tail = CProgressText::Duration(static_cast<double>(total - done) / speed) + " left";
    if (!tail.empty()) tail = "  " + tail;
    const std::string doneText = CProgressText::Size(static_cast<double>(done));
    const std::string head = label + "  ";
    return CProgressText::Fit(
        {head + doneText + " / " + CProgressText::Size(static_cast<double>(total)) + "  " + pct +
             "  " + speedText + tail,
         head + doneText + "  " + pct + "  " + speedText + tail,
         head + pct + "  " + speedText + tail, head + pct + tail},
        columns);
}

double CTerminalProgress::Seconds() const {
    if (!m_start) return 0;
    // Measured up to the last byte report and not to now, so waiting for the device does not lower
    // the speed shown. Callers hold m_mutex.
    return std::chrono::duration<double>(m_last - *m_start).count();
}

void CTerminalProgress::OnBytes(int64_t done, int64_t total) {
    std::string line;
    bool force = false;
    {
        std::lock_guard lock(m_mutex);
        m_last = CConsoleBoard::Clock::now();
        // A count that falls or a new total means the bytes began again, so the average speed
        // starts afresh too.
        if (!m_start || done < m_done || total != m_total) m_start = m_last;
        m_done = done;
        m_total = total;
        force = done == total;  // the last state of the bytes is always shown
        line = Line(m_label, done, total, Seconds(), "", m_pBoard->Columns());
    }
    // The line is a local copy, so m_mutex is already released when the board is asked to draw.
    m_pBoard->SetProgress(m_label, line, force);
}

void CTerminalProgress::OnWaiting() {
    std::string line;
    {
        std::lock_guard lock(m_mutex);
        if (!m_start) return;
        line = Line(m_label, m_done, m_total, Seconds(), "waiting for the device",
                    m_pBoard->Columns());
    }
    m_pBoard->SetProgress(m_label, line, true);
}

void CTerminalProgress::OnFinished(bool succeeded) {
    std::string line;
    {
        std::lock_guard lock(m_mutex);
        if (!m_start) return;
        line = Line(m_label, m_done, m_total, Seconds(), succeeded ? "done" : "failed",
                    m_pBoard->Columns());
    }
    m_pBoard->EndProgress(m_label, line);
}
