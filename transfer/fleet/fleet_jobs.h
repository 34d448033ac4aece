#pragma once
// Runs the transfer jobs of a run over many devices, at most `atOnce` at a time, each with its
// own log and progress, all of which go to the front end through CFleetEvents by the job's
// index. Once `stop` is set, jobs not yet started end at once as not run; running ones go on
// to their end (a transfer is never broken off halfway).
#include <atomic>
#include <vector>

#include "transfer/fleet/fleet_events.h"
#include "transfer/fleet/fleet_outcome.h"
#include "transfer/transfer_job.h"

class CFleetJobs {
public:
    using Outcome = FleetOutcome;
    // How many jobs run at once unless the user says otherwise.
    static constexpr int kDefaultAtOnce = 4;

    // `jobs` carry device, path, mode and image; their sinks and progress are set here.
    static std::vector<Outcome> Run(std::vector<TransferJob> jobs, CFleetEvents& events, int atOnce,
                                    const std::atomic<bool>* stop = nullptr);
};
