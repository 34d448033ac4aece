#pragma once
// Runs the jobs of a run over many devices off the UI thread, with the command line's runner
// (CFleetJobs), and hands each device's events over to the UI thread in order. Cancel lets no
// job start that has not started yet; the running ones go on to their end. Detach also drops
// every later call, so nothing reaches a closed dialog; the worker still ends on its own.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "transfer/bridged_line_sink.h"
#include "transfer/fleet/fleet_outcome.h"
#include "transfer/transfer_job.h"

class CFleetRun {
public:
    // Each runs on the UI thread, never after Detach.
    struct Callbacks {
        std::function<void(size_t device)> started;
        std::function<void(size_t device, const CBridgedLineSink::Progress&)> progress;
        std::function<void(size_t device, const std::string& line)> line;
        std::function<void(size_t device, const FleetOutcome&)> finished;
        std::function<void()> ended;  // every job has ended
    };

    CFleetRun();
    ~CFleetRun();  // detaches

    // Starts the jobs, at most `atOnce` at a time. false when no worker thread could be started.
    bool Start(std::vector<TransferJob> jobs, int atOnce, Callbacks callbacks);
    void Cancel();
    void Detach();

    // What the worker and the UI thread share: the bridge, the stop flag, the callbacks.
    struct Shared;

private:
    std::shared_ptr<Shared> m_shared;
};
