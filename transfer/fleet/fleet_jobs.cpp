/*
 * Runs one transfer per device through the job runner and collects the outcomes by index. Each job
 * gets its own channel, which passes log lines and progress on to the events under that index and
 * remembers the last failure reason and status. When the job returns, the channel's memory becomes
 * its outcome, which is stored first and then reported.
 */
#include "transfer/fleet/fleet_jobs.h"

#include <memory>
#include <mutex>

#include "transfer/transfer_job_runner.h"

namespace {

// One job's log and progress, handed on to the events with the job's index; keeps the last
// failure reason and status for the outcome.
class DeviceChannel : public CLineSink, public CProgressSink {
public:
    DeviceChannel(CFleetEvents& events, size_t index) : m_events(events), m_index(index) {}

    bool AddLine(const std::string& line) override {
        m_events.OnLine(m_index, line);
        return true;
    }
    void NoteFailure(const std::string& reason) override {
        std::lock_guard lock(m_mutex);
        m_failure = reason;
    }
    void NoteStatus(int32_t status) override {
        std::lock_guard lock(m_mutex);
        m_lastStatus = status;
    }
    void OnBytes(int64_t done, int64_t total) override { m_events.OnBytes(m_index, done, total); }
    void OnWaiting() override { m_events.OnWaiting(m_index); }

    // The failure reason is copied even on success, so `succeeded` decides the result, not an
    // empty reason.
    FleetOutcome Outcome(bool succeeded) const {
        std::lock_guard lock(m_mutex);
        return {true, succeeded, m_failure, m_lastStatus};
    }

private:
    CFleetEvents& m_events;
    size_t m_index;
    // Guards only the remembered reason and status; the events are called without holding it. It
    // is mutable so that the const Outcome can lock it.
    mutable std::mutex m_mutex;
    std::string m_failure;
    std::optional<int32_t> m_lastStatus;
};

}  // namespace

std::vector<CFleetJobs::Outcome> CFleetJobs::Run(std::vector<TransferJob> jobs,
                                                 CFleetEvents& events, int atOnce,
                                                 const std::atomic<bool>* stop) {
    // Sized in full before any job starts, so jobs write to separate elements and no growth moves
    // them meanwhile.
    std::vector<Outcome> outcomes(jobs.size());
    CTransferJobRunner::Run(jobs.size(), atOnce, [&](size_t i) {
        // `stop` is read once per job, before it starts. A job skipped here gets OnFinished
        // without OnStarted, so a front end must not count on the pair.
        if (stop != nullptr && stop->load()) {
            outcomes[i] = {false, false, "", std::nullopt};
            events.OnFinished(i, outcomes[i]);
            return;
        }
        auto channel = std::make_shared<DeviceChannel>(events, i);
        jobs[i].m_pSink = channel;
        if (events.WantsProgress()) jobs[i].m_pProgress = channel;
        events.OnStarted(i);
        const bool succeeded = RunTransferJob(jobs[i]) == 1;
        outcomes[i] = channel->Outcome(succeeded);
        events.OnFinished(i, outcomes[i]);
    });
    return outcomes;
}
