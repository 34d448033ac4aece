#pragma once
// One device's row while a run over many devices goes on in the window: waiting for its turn,
// its job at work (the progress bar's look as in the transfer dialog), then its result in the
// words of the command line's closing table ("done", "saved", "failed: reason"). Rows of
// devices the run did not include show nothing.
#include <string>
#include <utility>

#include "gui/shared/transfer_progress_state.h"
#include "transfer/fleet/fleet_outcome.h"

class CFleetRowState {
public:
    enum class Phase { Idle, Queued, Running, Finished };

    // `success` is the result text of a job that did its work.
    explicit CFleetRowState(std::string success) : m_success(std::move(success)) {}

    void Queue();
    void Start();
    void Apply(const CBridgedLineSink::Progress& progress);
    void Finish(const FleetOutcome& outcome);

    Phase GetPhase() const { return m_phase; }
    bool Succeeded() const { return m_phase == Phase::Finished && m_bSucceeded; }
    const CTransferProgressState::View& Bar() const { return m_progress.Current(); }
    // The row's state column.
    const std::string& Text() const { return m_text; }

private:
    std::string m_success;
    Phase m_phase = Phase::Idle;
    bool m_bSucceeded = false;
    CTransferProgressState m_progress;
    std::string m_text;
};
