/*
 * Words an outcome for display, testing for cancellation first so that a job that never ran is not
 * called failed.
 */
#include "transfer/fleet/fleet_outcome.h"

std::string FleetOutcome::ResultText(const std::string& success) const {
    if (!ran) return "cancelled";
    if (succeeded) return success;
    return "failed" + (failure.empty() ? "" : ": " + failure);
}
