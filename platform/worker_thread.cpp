/*
 * Runs work on detached threads and keeps one process-wide count of them under a mutex. Start
 * raises the count before the thread exists, and the thread lowers it once its work has returned
 * and been released. WaitForAll therefore cannot see zero while a started worker is still at its
 * work.
 */
#include "platform/worker_thread.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace platform {
namespace {

struct WorkerCount {
    std::mutex mutex;
    std::condition_variable changed;
    int running = 0;
};

// Never destroyed: a worker may still finish while static objects are torn down.
WorkerCount& Count() {
    static auto* count = new WorkerCount;
    return *count;
}

std::atomic<bool> g_failStart{false};

}  // namespace

bool CWorkerThread::Start(std::function<void()> work) {
    if (g_failStart.load()) return false;
    WorkerCount& count = Count();
    {
        std::lock_guard lock(count.mutex);
        ++count.running;
    }
    try {
        std::thread([work = std::move(work)]() mutable {
            work();
            work = nullptr;  // release what the work holds before the count drops
            WorkerCount& c = Count();
            std::lock_guard lock(c.mutex);
            --c.running;
            c.changed.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        // No thread was made, so the count taken above is given back and a waiter that saw it is
        // woken.
        std::lock_guard lock(count.mutex);
        --count.running;
        count.changed.notify_all();
        return false;
    }
    return true;
}

bool CWorkerThread::WaitForAll(std::chrono::milliseconds timeout) {
    WorkerCount& count = Count();
    std::unique_lock lock(count.mutex);
    // The count is tested before the first sleep, so with no worker running even a zero timeout
    // gives true.
    return count.changed.wait_for(lock, timeout, [&] { return count.running == 0; });
}

int CWorkerThread::RunningCount() {
    WorkerCount& count = Count();
    std::lock_guard lock(count.mutex);
    return count.running;
}

void CWorkerThread::SetFailStart(bool fail) { g_failStart = fail; }

}  // namespace platform
