#pragma once
// What a run over many devices tells its front end about each device, by the device's index in
// the run: its job started, bytes moved of the total, the wait for its status, a log line, and
// its end with the outcome. Called on the jobs' threads: calls for one device come in order,
// calls for different devices may come at the same time.
#include <cstddef>
#include <cstdint>
#include <string>

#include "transfer/fleet/fleet_outcome.h"

class CFleetEvents {
public:
    virtual ~CFleetEvents() = default;
    // false: no byte counts or waits are wanted, and the jobs do not measure them.
    virtual bool WantsProgress() const { return true; }
    virtual void OnStarted(size_t device) { (void)device; }
    virtual void OnBytes(size_t device, int64_t done, int64_t total) {
        (void)device, (void)done, (void)total;
    }
    virtual void OnWaiting(size_t device) { (void)device; }
    virtual void OnLine(size_t device, const std::string& line) = 0;
    virtual void OnFinished(size_t device, const FleetOutcome& outcome) = 0;
};
