#include "cli/console/terminal_progress.h"

#include <cstdio>
#include <iterator>
#include <utility>

CTerminalProgress::CTerminalProgress(std::shared_ptr<CConsoleBoard> board, std::string label)
    : m_pBoard(std::move(board)), m_label(std::move(label)) {}

CTerminalProgress::~CTerminalProgress() = default;

std::string CTerminalProgress::SizeText(double bytes) {
    static const char* const kUnits[] = {"KiB", "MiB", "GiB", "TiB"};
    if (bytes < 1024) return std::to_string(static_cast<int64_t>(bytes)) + " B";
    size_t unit = 0;
    bytes /= 1024;
    while (bytes >= 1024 && unit + 1 < std::size(kUnits)) {
        bytes /= 1024;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", bytes, kUnits[unit]);
    return text;
}

std::string CTerminalProgress::Line(const std::string& label, int64_t done, int64_t total,
                                    double seconds, const std::string& state) {
    const int64_t percent = total > 0 ? done * 100 / total : 100;
    char pct[8];
    std::snprintf(pct, sizeof pct, "%3d%%", static_cast<int>(percent));
    std::string line = label + "  " + SizeText(static_cast<double>(done)) + " / " +
                       SizeText(static_cast<double>(total)) + "  " + pct + "  ";
    line += seconds > 0 ? SizeText(static_cast<double>(done) / seconds) + "/s" : "-";
    if (!state.empty()) line += "  " + state;
    return line;
}

double CTerminalProgress::Seconds() const {
    if (!m_start) return 0;
    return std::chrono::duration<double>(m_last - *m_start).count();
}

void CTerminalProgress::OnBytes(int64_t done, int64_t total) {
    std::string line;
    bool force = false;
    {
        std::lock_guard lock(m_mutex);
        m_last = CConsoleBoard::Clock::now();
        if (!m_start || done < m_done || total != m_total) m_start = m_last;
        m_done = done;
        m_total = total;
        force = done == total;  // the last state of the bytes is always shown
        line = Line(m_label, done, total, Seconds(), "");
    }
    m_pBoard->SetProgress(m_label, line, force);
}

void CTerminalProgress::OnWaiting() {
    std::string line;
    {
        std::lock_guard lock(m_mutex);
        if (!m_start) return;
        line = Line(m_label, m_done, m_total, Seconds(), "waiting for the device");
    }
    m_pBoard->SetProgress(m_label, line, true);
}

void CTerminalProgress::OnFinished(bool succeeded) {
    std::string line;
    {
        std::lock_guard lock(m_mutex);
        if (!m_start) return;
        line = Line(m_label, m_done, m_total, Seconds(), succeeded ? "done" : "failed");
    }
    m_pBoard->EndProgress(m_label, line);
}
