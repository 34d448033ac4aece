#pragma once
// Starts detached worker threads (the scan, each transfer job) and lets the process wait for
// the ones still running before it exits, so that no worker outlives the objects it uses.
#include <chrono>
#include <functional>

namespace platform {

class CWorkerThread {
public:
    // Starts `work` on a new thread that nobody joins. false when no thread could be created.
    static bool Start(std::function<void()> work);
    // Waits until every started worker has returned or the time is up; true when none runs.
    static bool WaitForAll(std::chrono::milliseconds timeout);
    static int RunningCount();
    // Test seam: make the next starts fail as if the system had no thread to give.
    static void SetFailStart(bool fail);
};

}  // namespace platform
