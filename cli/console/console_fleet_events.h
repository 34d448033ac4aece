#pragma once
// How a run over many devices looks on the console: each log line goes out whole through the
// console board, after the device's MAC in brackets when the run has several devices; on a
// terminal a progress line per device and, with several devices, a closing count of them.
#include <memory>
#include <string>
#include <vector>

#include "cli/console/console_board.h"
#include "cli/console/fleet_progress.h"
#include "cli/console/terminal_progress.h"
#include "transfer/fleet/fleet_events.h"

class CConsoleFleetEvents : public CFleetEvents {
public:
    // `macs`: the MAC text of each job, by index.
    CConsoleFleetEvents(std::shared_ptr<CConsoleBoard> board, const std::vector<std::string>& macs);
    ~CConsoleFleetEvents() override;

    bool WantsProgress() const override { return !m_progress.empty(); }
    void OnStarted(size_t device) override;
    void OnBytes(size_t device, int64_t done, int64_t total) override;
    void OnWaiting(size_t device) override;
    void OnLine(size_t device, const std::string& line) override;
    void OnFinished(size_t device, const FleetOutcome& outcome) override;
    // Leaves the closing count above the progress block; call once every job has ended.
    void End();

private:
    std::shared_ptr<CConsoleBoard> m_pBoard;
    std::vector<std::string> m_prefixes;
    std::vector<std::unique_ptr<CTerminalProgress>> m_progress;  // empty without a terminal
    std::unique_ptr<CFleetProgress> m_pCount;
};
