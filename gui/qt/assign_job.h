#pragma once
// The run of the Assign Addresses dialog, off the UI thread: a plain scan, the check that no
// planned MAC answered from several addresses, then the plan's run (CAssignRun), as
// `kandrel-cli assign` does once it has the password. Every report is carried over to the UI
// thread by the bridge; once the bridge is detached (the dialog has closed) none arrives, and
// the job still runs to its end. Core dumps stay off while the job holds the password, which
// is wiped when the job ends.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "discovery/assign/assign_plan.h"
#include "platform/ui_bridge.h"

class CAssignJob {
public:
    // Called on the UI thread.
    struct Reports {
        // A line of the run (a box text such as "02:00:00:00:00:03: Wrong Password", a refusal).
        std::function<void(const std::string& line)> line;
        // Device `index` of the plan: its address before the run and its result so far.
        std::function<void(size_t index, const std::string& oldIp, const std::string& result)>
            device;
        // The end: the closing line, and whether any configure request went out.
        std::function<void(const std::string& summary, bool sent)> finished;
    };

    // Starts the job on a worker thread with its own copies of `plan` and `password`; false
    // (nothing sent, no report) when no thread could start.
    static bool Start(const CAssignPlan& plan, const std::string& password,
                      std::shared_ptr<platform::CUiBridge> bridge, Reports reports);
};
