/*
 * Starts work on a background thread and checks that WaitForAll reports whether it has ended in
 * time, and that a start made to fail never runs the work.
 */
#include "platform/worker_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

TEST(WorkerThread, RunsWorkAndWaitsForIt) {
    std::atomic<bool> release{false};
    std::atomic<bool> done{false};
    ASSERT_TRUE(platform::CWorkerThread::Start([&] {
        while (!release) std::this_thread::sleep_for(1ms);
        done = true;
    }));
    // The work cannot end before release is set, so this short wait has to time out.
    EXPECT_FALSE(platform::CWorkerThread::WaitForAll(20ms));
    release = true;
    EXPECT_TRUE(platform::CWorkerThread::WaitForAll(5s));
    EXPECT_TRUE(done.load());
    EXPECT_EQ(platform::CWorkerThread::RunningCount(), 0);
}

TEST(WorkerThread, FailedStartRunsNothing) {
    platform::CWorkerThread::SetFailStart(true);
    bool ran = false;
    EXPECT_FALSE(platform::CWorkerThread::Start([&] { ran = true; }));
    // The switch is static and outlives the test, so it is turned off before anything else starts
    // a thread.
    platform::CWorkerThread::SetFailStart(false);
    EXPECT_TRUE(platform::CWorkerThread::WaitForAll(1s));
    EXPECT_FALSE(ran);
}

}  // namespace
