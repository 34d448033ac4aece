/*
 * Keeps a single terminal line current by writing over it. Draw renders a snapshot through Text
 * and records that something is on screen; Clear relies on that record to erase it once.
 */
#include "cli/scan/scan_progress_line.h"

#include <algorithm>
#include <utility>

#include "cli/console/progress_text.h"

CScanProgressLine::CScanProgressLine(std::ostream* terminal, int rate, std::function<int()> columns)
    : m_pTerminal(terminal), m_rate(std::max(rate, 1)), m_columns(std::move(columns)) {}

CScanProgressLine::~CScanProgressLine() = default;

std::string CScanProgressLine::Text(const CScanProgress::Snapshot& now, int rate, int columns) {
    // The result is unsigned, so a count of asked addresses above the total is taken as 0 left
    // instead of wrapping around.
    const uint64_t left = now.total > now.asked ? now.total - now.asked : 0;
    // With 3000 of 5000 asked at 1000 a second, this is 2000 / 1000 + 1 = 3 seconds.
    const double seconds = static_cast<double>(left) / std::max(rate, 1) + 1.0;
    const std::string asked =
        "asked " + std::to_string(now.asked) + " of " + std::to_string(now.total);
    const std::string answered = std::to_string(now.answered) + " answered";
    const std::string time = CProgressText::Duration(seconds) + " left";
    return CProgressText::Fit({"Searching: " + asked + ", " + answered + ", " + time,
                               asked + ", " + answered + ", " + time,
                               std::to_string(now.asked) + "/" + std::to_string(now.total) + ", " +
                                   std::to_string(now.answered) + " answered, " + time},
                              columns);
}

// The carriage return goes back to the first column and the escape sequence erases to the end of
// the line, so a shorter text leaves no tail of a longer one.
void CScanProgressLine::Draw(const CScanProgress::Snapshot& now) {
    if (m_pTerminal == nullptr || now.total == 0) return;
    *m_pTerminal << '\r' << Text(now, m_rate, m_columns ? m_columns() : 0) << "\x1b[K"
                 << std::flush;
    m_bDrawn = true;
}

void CScanProgressLine::Clear() {
    if (m_pTerminal == nullptr || !m_bDrawn) return;
    *m_pTerminal << "\r\x1b[K" << std::flush;
    m_bDrawn = false;
}
