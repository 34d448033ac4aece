#pragma once
// What kandrel-cli assign prints of a run (CAssignRun): the plan before it and the results
// after it, as tables or as JSON.
#include <ostream>

#include "discovery/assign/assign_run.h"

class CAssignReport {
public:
    // The plan as it will run: MAC, old address ("not found" when the scan did not list the
    // device), new address, netmask, gateway.
    static void PrintPlan(const CAssignRun& run, std::ostream& out);
    // MAC, old address, new address and the result of each device, in plan order.
    static void PrintResults(const CAssignRun& run, std::ostream& out);
    // The same as a JSON array of objects with `mac`, `old_ip` (null when not found), `ip` and
    // `result`.
    static void PrintResultsJson(const CAssignRun& run, std::ostream& out);
};
