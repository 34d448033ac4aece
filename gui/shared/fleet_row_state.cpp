/*
 * Carries a row from Queue through Start and Apply to Finish.
 */
#include "gui/shared/fleet_row_state.h"

void CFleetRowState::Queue() {
    // Leaving Finished already makes Succeeded() false, so m_bSucceeded needs no reset here.
    m_phase = Phase::Queued;
    m_progress = CTransferProgressState();
    m_text = "Waiting for its turn";
}

void CFleetRowState::Start() {
    m_phase = Phase::Running;
    m_text = "Connecting...";
}

void CFleetRowState::Apply(const CBridgedLineSink::Progress& progress) {
    if (m_phase != Phase::Running) return;  // a late report after the end changes nothing
    m_text = m_progress.Apply(progress).text;
}

void CFleetRowState::Finish(const FleetOutcome& outcome) {
    m_phase = Phase::Finished;
    m_bSucceeded = outcome.ran && outcome.succeeded;
    // Here done is only tested against zero: 1 fills the bar, 0 leaves it at the last bytes.
    m_progress.Apply({.done = m_bSucceeded ? 1 : 0, .finished = true});
    m_text = outcome.ResultText(m_success);
}
