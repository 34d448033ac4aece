/*
 * Gives every job its own log, runs the jobs through CTransferJobRunner and builds the outcomes
 * from results and logs. Everything is kept by job index, so outcomes come back in the order of
 * the jobs, whichever finishes first.
 */
#include "cli/transfer/fleet_jobs.h"

#include "cli/console/device_log_sink.h"
#include "cli/console/fleet_progress.h"
#include "cli/console/terminal_progress.h"
#include "transfer/transfer_job_runner.h"

std::vector<CFleetJobs::Outcome> CFleetJobs::Run(std::vector<TransferJob> jobs,
                                                 const std::shared_ptr<CConsoleBoard>& board,
                                                 int atOnce) {
    const bool several = jobs.size() > 1;
    std::vector<std::shared_ptr<CDeviceLogSink>> logs;
    for (TransferJob& job : jobs) {
        const std::string mac = job.m_device->GetMacText();
        logs.push_back(std::make_shared<CDeviceLogSink>(board, several ? "[" + mac + "] " : ""));
        job.m_pSink = logs.back();
        if (board->ShowsProgress())
            job.m_pProgress = std::make_shared<CTerminalProgress>(board, mac);
    }
    std::unique_ptr<CFleetProgress> count;
    // A single job gets no count, and its log lines no MAC prefix.
    if (several && board->ShowsProgress())
        count = std::make_unique<CFleetProgress>(board, jobs.size());
    // Sized before the run, so each callback writes its own element and the vector never grows
    // meanwhile. Only a result of 1 counts as success.
    std::vector<int> results(jobs.size(), 0);
    CTransferJobRunner::Run(jobs.size(), atOnce, [&](size_t i) {
        if (count) count->Started();
        results[i] = RunTransferJob(jobs[i]);
        if (jobs[i].m_pProgress) jobs[i].m_pProgress->OnFinished(results[i] == 1);
        if (count) count->Finished(results[i] == 1);
    });
    if (count) count->End();
    std::vector<Outcome> outcomes;
    for (size_t i = 0; i < jobs.size(); ++i)
        outcomes.push_back({results[i] == 1, logs[i]->Failure(), logs[i]->LastStatus()});
    return outcomes;
}
