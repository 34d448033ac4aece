/*
 * Hands out job indexes through one atomic counter shared by every thread.
 */
#include "transfer/transfer_job_runner.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

void CTransferJobRunner::Run(size_t count, int atOnce, const std::function<void(size_t)>& job) {
    std::atomic<size_t> next{0};
    auto work = [&]() {
        for (size_t i = next++; i < count; i = next++) job(i);
    };
    // Leaves the calling thread out of the count: 3 jobs with atOnce 8 give 2 helpers, and 0 jobs
    // give 0 without wrapping.
    const size_t helpers = std::min(count, static_cast<size_t>(std::max(atOnce, 1))) - (count > 0);
    std::vector<std::thread> threads;
    threads.reserve(helpers);
    for (size_t i = 0; i < helpers; ++i) {
        try {
            threads.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // fewer at once, but the calling thread still works through the rest
        }
    }
    work();
    // Helpers hold the counter and the job by reference, so they must end before this call
    // returns.
    for (std::thread& thread : threads) thread.join();
}
