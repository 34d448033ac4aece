#include "cli/console/console_fleet_events.h"

#include <utility>

CConsoleFleetEvents::CConsoleFleetEvents(std::shared_ptr<CConsoleBoard> board,
                                         const std::vector<std::string>& macs)
    : m_pBoard(std::move(board)) {
    const bool several = macs.size() > 1;
    for (const std::string& mac : macs) {
        m_prefixes.push_back(several ? "[" + mac + "] " : "");
        if (m_pBoard->ShowsProgress())
            m_progress.push_back(std::make_unique<CTerminalProgress>(m_pBoard, mac));
    }
    if (several && m_pBoard->ShowsProgress())
        m_pCount = std::make_unique<CFleetProgress>(m_pBoard, macs.size());
}

CConsoleFleetEvents::~CConsoleFleetEvents() = default;

void CConsoleFleetEvents::OnStarted(size_t) {
    if (m_pCount) m_pCount->Started();
}

void CConsoleFleetEvents::OnBytes(size_t device, int64_t done, int64_t total) {
    if (!m_progress.empty()) m_progress[device]->OnBytes(done, total);
}

void CConsoleFleetEvents::OnWaiting(size_t device) {
    if (!m_progress.empty()) m_progress[device]->OnWaiting();
}

void CConsoleFleetEvents::OnLine(size_t device, const std::string& line) {
    m_pBoard->WriteLine(m_prefixes[device] + line);
}

void CConsoleFleetEvents::OnFinished(size_t device, const FleetOutcome& outcome) {
    if (!m_progress.empty()) m_progress[device]->OnFinished(outcome.succeeded);
    if (m_pCount) m_pCount->Finished(outcome.succeeded);
}

void CConsoleFleetEvents::End() {
    if (m_pCount) m_pCount->End();
}
