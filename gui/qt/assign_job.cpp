/*
 * Carries out one assignment on a worker thread. Start copies the plan and password into a shared
 * JobState that the thread's closure keeps alive, and Work takes its steps in order: scan, refusal
 * check, run. A failed scan or a refusal ends the job before any configure request is sent.
 * Progress reaches the dialog only as closures posted to the bridge, each with its own copies of
 * the callbacks and texts.
 */
#include "gui/qt/assign_job.h"

#include <vector>

#include "discovery/assign/assign_run.h"
#include "discovery/assign/spoof_check.h"
#include "discovery/scan/blocking_scan.h"
#include "gui/shared/assign_plan_rows.h"
#include "platform/secret_memory.h"
#include "platform/secret_scope.h"
#include "platform/worker_thread.h"

namespace {

// What the worker owns: nothing of it is the dialog's.
struct JobState {
    JobState(const CAssignPlan& p, const std::string& text, std::shared_ptr<platform::CUiBridge> b,
             CAssignJob::Reports r)
        : plan(p), bridge(std::move(b)), reports(std::move(r)) {
        password.reserve(text.size() + 1);  // one buffer, wiped at the end
        password.assign(text);
    }
    ~JobState() { platform::CSecretMemory::Wipe(password); }

    void Line(const std::string& text) {
        bridge->Post([reports = reports, text] { reports.line(text); });
    }
    void Finished(const std::string& summary, bool sent) {
        bridge->Post([reports = reports, summary, sent] { reports.finished(summary, sent); });
    }
    void Work();

    platform::CSecretScope noCoreDumps;  // before the password: it ends after the wipe
    CAssignPlan plan;
    std::string password;
    std::shared_ptr<platform::CUiBridge> bridge;
    CAssignJob::Reports reports;
};

void JobState::Work() {
    CDeviceTable before;
    CReplyLog replies;
    std::string error;
    if (!CBlockingScan::Run(nullptr, before, &error, &replies)) {
        Finished("The scan before the run failed: " + error, false);
        return;
    }
    std::vector<std::string> macs;
    for (const CAssignPlan::Entry& entry : plan.Entries()) macs.push_back(entry.macText);
    const std::vector<std::string> refusal = CSpoofCheck::Refusal(replies, macs, "");
    if (!refusal.empty()) {
        for (const std::string& text : refusal) Line(text);
        Finished("Nothing sent: a device answered from more than one address.", false);
        return;
    }
    CAssignRun run(plan, before);
    // Reads the device's state at the moment of the call and turns it into text on the worker, so
    // the UI thread never touches the run.
    const auto report = [this, &run](size_t index) {
        const CAssignRun::Device& device = run.Devices()[index];
        bridge->Post(
            [reports = reports, index, old = CAssignRun::OldAddressText(device),
             result = CAssignRun::ResultText(device)] { reports.device(index, old, result); });
    };
    // One report per device before the run starts, so each row has its old address even if nothing
    // changes for it later.
    for (size_t i = 0; i < run.Devices().size(); ++i) report(i);
    CAssignRun::Events events;
    events.line = [this](const std::string& text) { Line(text); };
    events.changed = report;
    run.Run(password, "", events);
    // Wiped as soon as the run no longer needs it; the destructor's wipe serves the two early
    // returns.
    platform::CSecretMemory::Wipe(password);
    Finished(CAssignPlanRows::Summary(run), true);
}

}  // namespace

bool CAssignJob::Start(const CAssignPlan& plan, const std::string& password,
                       std::shared_ptr<platform::CUiBridge> bridge, Reports reports) {
    auto state = std::make_shared<JobState>(plan, password, std::move(bridge), std::move(reports));
    // When no thread starts, dropping the state wipes its password copy.
    return platform::CWorkerThread::Start([state] { state->Work(); });
}
