/*
 * Joins a fleet run's worker thread to the UI thread. Start puts the bridge, the stop flag and the
 * callbacks into one Shared; its worker gives CFleetJobs::Run a BridgedEvents, which posts each
 * event as a closure that calls the matching callback. The worker, the closures and CFleetRun hold
 * the Shared together, so it outlives whichever of them ends first.
 */
#include "gui/qt/fleet_run.h"

#include <atomic>
#include <utility>

#include "gui/qt/ui_call_queue.h"
#include "platform/ui_bridge.h"
#include "platform/worker_thread.h"
#include "transfer/fleet/fleet_jobs.h"

struct CFleetRun::Shared {
    std::shared_ptr<platform::CUiBridge> bridge;
    // Atomic because the UI thread sets it while the worker's run is handed its address.
    std::atomic<bool> stop{false};
    Callbacks callbacks;
};

namespace {

// Posts every event to the UI thread behind the ones before it.
class BridgedEvents : public CFleetEvents {
public:
    explicit BridgedEvents(std::shared_ptr<CFleetRun::Shared> shared)
        : m_shared(std::move(shared)) {}

    void OnStarted(size_t device) override {
        Post([device](const CFleetRun::Callbacks& c) { c.started(device); });
    }
    void OnBytes(size_t device, int64_t done, int64_t total) override {
        Progress(device, {.done = done, .total = total});
    }
    void OnWaiting(size_t device) override { Progress(device, {.waiting = true}); }
    void OnLine(size_t device, const std::string& line) override {
        Post([device, line](const CFleetRun::Callbacks& c) { c.line(device, line); });
    }
    void OnFinished(size_t device, const FleetOutcome& outcome) override {
        // Posted before the outcome, so the row's last progress arrives first; done is 1 for
        // success and 0 for failure.
        Progress(device, {.done = outcome.succeeded ? 1 : 0, .finished = true});
        Post([device, outcome](const CFleetRun::Callbacks& c) { c.finished(device, outcome); });
    }

private:
    void Progress(size_t device, const CBridgedLineSink::Progress& progress) {
        Post([device, progress](const CFleetRun::Callbacks& c) { c.progress(device, progress); });
    }
    template <class Call>
    void Post(Call call) {
        // Runs after the worker's call has returned, so it owns the Shared and copies of the
        // event's arguments.
        m_shared->bridge->Post([shared = m_shared, call] { call(shared->callbacks); });
    }

    std::shared_ptr<CFleetRun::Shared> m_shared;
};

}  // namespace

CFleetRun::CFleetRun() = default;

CFleetRun::~CFleetRun() { Detach(); }

bool CFleetRun::Start(std::vector<TransferJob> jobs, int atOnce, Callbacks callbacks) {
    Detach();  // a previous run's late calls never reach the new one's rows
    auto shared = std::make_shared<Shared>();
    shared->bridge = CUiCallQueue::MakeBridge();
    shared->callbacks = std::move(callbacks);
    m_shared = shared;
    // On false no worker runs and ended never comes, so the caller has to act on the result.
    return platform::CWorkerThread::Start([shared, jobs = std::move(jobs), atOnce]() mutable {
        BridgedEvents events(shared);
        CFleetJobs::Run(std::move(jobs), events, atOnce, &shared->stop);
        shared->bridge->Post([shared] { shared->callbacks.ended(); });
    });
}

void CFleetRun::Cancel() {
    if (m_shared) m_shared->stop = true;
}

void CFleetRun::Detach() {
    if (!m_shared) return;
    m_shared->stop = true;
    m_shared->bridge->Detach();
    m_shared.reset();
}
