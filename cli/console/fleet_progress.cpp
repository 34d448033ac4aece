#include "cli/console/fleet_progress.h"

#include <utility>

#include "cli/console/progress_text.h"

namespace {

const char kKey[] = "\x01 devices";  // no MAC label sorts or collides with it

}  // namespace

CFleetProgress::CFleetProgress(std::shared_ptr<CConsoleBoard> board, size_t total)
    : m_pBoard(std::move(board)), m_total(total), m_start(CConsoleBoard::Clock::now()) {}

CFleetProgress::~CFleetProgress() = default;

std::string CFleetProgress::Line(size_t done, size_t failed, size_t running, size_t total,
                                 double seconds, int columns) {
    const std::string count = std::to_string(done) + " of " + std::to_string(total) + " done";
    const std::string failures = failed > 0 ? ", " + std::to_string(failed) + " failed" : "";
    const std::string busy = running > 0 ? ", " + std::to_string(running) + " running" : "";
    // The pace of the devices finished so far, for those still to come.
    const std::string left = done > 0 && done < total
                                 ? ", " +
                                       CProgressText::Duration(seconds / static_cast<double>(done) *
                                                               static_cast<double>(total - done)) +
                                       " left"
                                 : "";
    return CProgressText::Fit({"Devices: " + count + failures + busy + left,
                               count + failures + busy + left, count + failures + left},
                              columns);
}

void CFleetProgress::Draw(bool force) {
    const double seconds =
        std::chrono::duration<double>(CConsoleBoard::Clock::now() - m_start).count();
    m_pBoard->SetProgress(
        kKey, Line(m_done, m_failed, m_running, m_total, seconds, m_pBoard->Columns()), force);
}

void CFleetProgress::Started() {
    std::lock_guard lock(m_mutex);
    ++m_running;
    Draw(false);
}

void CFleetProgress::Finished(bool succeeded) {
    std::lock_guard lock(m_mutex);
    if (m_running > 0) --m_running;
    ++m_done;
    if (!succeeded) ++m_failed;
    Draw(true);
}

void CFleetProgress::End() {
    std::lock_guard lock(m_mutex);
    const double seconds =
        std::chrono::duration<double>(CConsoleBoard::Clock::now() - m_start).count();
    m_pBoard->EndProgress(kKey,
                          Line(m_done, m_failed, m_running, m_total, seconds, m_pBoard->Columns()));
}
