/*
 * Checks how calls handed over by worker threads reach the UI thread through the bridge, in which
 * order they run, and what becomes of them on Detach. The test's own thread plays the UI thread:
 * the bridge puts its work into FakeUiThread's queue, and nothing there runs until the test calls
 * RunOne. That lets a test stop between two drains, look at the state, and then pump on or detach.
 * Workers are joined before their plain results are read, and calls still queued at the end of a
 * test are pumped to show whether they run.
 */
#include "platform/ui_bridge.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// A stand-in UI thread: a queue of posted calls that the test pumps by hand.
class FakeUiThread {
public:
    // The returned function keeps a pointer to this object, so the FakeUiThread must outlive the
    // bridge's use of it; the tests declare it before the bridge for that reason.
    platform::CUiBridge::Poster Poster() {
        return [this](std::function<void()> call) {
            std::lock_guard lock(m_mutex);
            m_queue.push_back(std::move(call));
            m_posted.notify_all();
        };
    }
    platform::CUiBridge::ThreadCheck Check() {
        return [this] { return std::this_thread::get_id() == m_id; };
    }
    // Waits (bounded) until a call has been posted.
    bool WaitPosted() {
        // Only looks at the queue and takes nothing out, so a test can detach while the call is
        // still waiting there.
        std::unique_lock lock(m_mutex);
        return m_posted.wait_for(lock, std::chrono::seconds(5), [&] { return !m_queue.empty(); });
    }
    size_t Queued() {
        std::lock_guard lock(m_mutex);
        return m_queue.size();
    }
    // Waits for one posted call (bounded) and runs it here.
    bool RunOne() {
        std::function<void()> call;
        {
            std::unique_lock lock(m_mutex);
            if (!m_posted.wait_for(lock, std::chrono::seconds(5), [&] { return !m_queue.empty(); }))
                return false;
            // Taken out under the lock but run after it is released: a running call may post again
            // or pump the queue itself, and either would lock this non-recursive mutex a second
            // time.
            call = std::move(m_queue.front());
            m_queue.pop_front();
        }
        call();
        return true;
    }

private:
    // The thread that constructs the object counts as the UI thread, which here is the one running
    // the test body.
    std::thread::id m_id = std::this_thread::get_id();
    std::mutex m_mutex;
    std::condition_variable m_posted;
    std::deque<std::function<void()>> m_queue;
};

TEST(UiBridge, RunsTheCallOnTheUiThreadWhileTheWorkerWaits) {
    FakeUiThread ui;
    platform::CUiBridge bridge(ui.Poster(), ui.Check());
    std::thread::id ranOn;
    std::atomic<bool> returned{false};
    bool result = false;
    std::thread worker([&] {
        result = bridge.Call([&] { ranOn = std::this_thread::get_id(); });
        returned = true;
    });
    // Nothing has been pumped yet, so a Call that had already returned would not have waited for
    // the UI thread.
    EXPECT_FALSE(returned.load());
    ASSERT_TRUE(ui.RunOne());
    worker.join();
    // result and ranOn are plain variables; the join above is what makes the worker's writes
    // visible here.
    EXPECT_TRUE(result);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(UiBridge, CallFromTheUiThreadRunsAtOnce) {
    FakeUiThread ui;
    platform::CUiBridge bridge(ui.Poster(), ui.Check());
    int calls = 0;
    // The queue is never pumped here: a Call that queued itself and waited on its own thread would
    // hang.
    EXPECT_TRUE(bridge.Call([&] { ++calls; }));
    EXPECT_EQ(calls, 1);
}

TEST(UiBridge, DetachReleasesAQueuedCallAndDropsItLater) {
    FakeUiThread ui;
    platform::CUiBridge bridge(ui.Poster(), ui.Check());
    std::atomic<int> calls{0};
    // Starts as true so that only a false returned by Call can satisfy the check below.
    std::atomic<bool> result{true};
    std::thread worker([&] { result = bridge.Call([&] { ++calls; }); });
    // Let the call get queued, then close the "window" without pumping it.
    ASSERT_TRUE(ui.WaitPosted());
    bridge.Detach();
    worker.join();
    EXPECT_FALSE(result.load());
    ASSERT_TRUE(ui.RunOne());  // the queued call comes up after the detach: it must not run
    EXPECT_EQ(calls.load(), 0);
    EXPECT_FALSE(bridge.Call([&] { ++calls; }));
    EXPECT_EQ(calls.load(), 0);
}

TEST(UiBridge, DirectBridgeRunsOnTheCallersThread) {
    // Without a poster there is no thread to hand over to, so the call runs where it was made;
    // Detach still turns later calls away.
    platform::CUiBridge bridge;
    std::thread::id ranOn;
    std::thread worker([&] { bridge.Call([&] { ranOn = std::this_thread::get_id(); }); });
    // Taken before the join, after which get_id would give the id of no thread.
    const std::thread::id workerId = worker.get_id();
    worker.join();
    EXPECT_EQ(ranOn, workerId);
    bridge.Detach();
    EXPECT_FALSE(bridge.Call([] {}));
}

TEST(UiBridge, PostedAndWaitingCallsRunInTheOrderTheyWereHandedOver) {
    FakeUiThread ui;
    platform::CUiBridge bridge(ui.Poster(), ui.Check());
    std::vector<int> order;  // written on this (UI) thread only
    std::atomic<int> posted{0};
    std::atomic<bool> waitingReturned{false};
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(bridge.Post([&order, i] { order.push_back(i); }));
            ++posted;  // Post does not wait for the UI thread
        }
        // This waits for its own turn behind 0, 1 and 2, so the 3 must land after them although it
        // came in through Call and not Post.
        EXPECT_TRUE(bridge.Call([&] { order.push_back(3); }));
        waitingReturned = true;
        EXPECT_TRUE(bridge.Post([&] { order.push_back(4); }));
    });
    // Several calls may share one drain, so the number of turns is not fixed; the loop pumps until
    // the waiting Call has returned. The 4 may still be queued then and is picked up after the
    // join.
    for (int i = 0; i < 50 && !waitingReturned; ++i) ui.RunOne();
    worker.join();
    while (ui.Queued() > 0) ui.RunOne();
    EXPECT_EQ(posted.load(), 3);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(UiBridge, CallsOfOneBridgeNeverNestInsideAModalLoop) {
    FakeUiThread ui;
    platform::CUiBridge bridge(ui.Poster(), ui.Check());
    std::vector<std::string> events;
    std::atomic<bool> secondPosted{false};
    std::thread worker([&] {
        // The call pumps the queue from inside itself, as a modal box does. Whatever the nested
        // RunOne takes out, the bridge must hold "second" back until this call has returned.
        bridge.Post([&] {
            events.push_back("first begins");
            // A modal box: the UI thread runs whatever is queued once the second call has been
            // handed over.
            for (int i = 0; i < 5000 && !secondPosted; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            while (ui.Queued() > 0) ui.RunOne();
            events.push_back("first ends");
        });
        bridge.Post([&] { events.push_back("second"); });
        secondPosted = true;
    });
    // events is touched by this thread alone, inside RunOne or between two turns, so its size can
    // be read without a lock.
    for (int i = 0; i < 50 && events.size() < 3; ++i) ui.RunOne();
    worker.join();
    EXPECT_EQ(events, (std::vector<std::string>{"first begins", "first ends", "second"}));
}

TEST(UiBridge, PostWaitsWhenTheUiThreadFallsBehindAndDetachReleasesIt) {
    FakeUiThread ui;
    platform::CUiBridge bridge(ui.Poster(), ui.Check());
    std::atomic<int> accepted{0};
    std::atomic<bool> lastResult{true};
    std::thread worker([&] {
        // The bound is inclusive, which makes one Post more than the limit: the first kMaxQueued
        // are accepted and the last one has to wait.
        for (int i = 0; i <= platform::CUiBridge::kMaxQueued; ++i) {
            if (!bridge.Post([] {})) {
                lastResult = false;
                return;
            }
            ++accepted;
        }
    });
    // The worker stops at the limit until the UI runs or the bridge is detached.
    for (int i = 0; i < 500 && accepted < platform::CUiBridge::kMaxQueued; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Gives the extra Post time to slip through if the limit did not hold; accepted would then
    // exceed kMaxQueued.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(accepted.load(), platform::CUiBridge::kMaxQueued);
    // The UI thread never ran a call, so Detach alone wakes the waiting Post, which then returns
    // false.
    bridge.Detach();
    worker.join();
    EXPECT_FALSE(lastResult.load());
}

TEST(UiBridge, PostWaitingAtTheLimitGoesOnOnceTheUiThreadCatchesUp) {
    FakeUiThread ui;
    platform::CUiBridge bridge(ui.Poster(), ui.Check());
    std::atomic<bool> done{false};
    int ran = 0;
    std::thread worker([&] {
        // The last ten posts find room only after the UI thread has run earlier ones, so the
        // worker cannot finish before the loop below starts pumping.
        for (int i = 0; i < platform::CUiBridge::kMaxQueued + 10; ++i)
            EXPECT_TRUE(bridge.Post([&] { ++ran; }));
        done = true;
    });
    for (int i = 0; i < 500 && !done; ++i) {
        ui.RunOne();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    worker.join();
    while (ui.Queued() > 0) ui.RunOne();
    EXPECT_EQ(ran, platform::CUiBridge::kMaxQueued + 10);
}

TEST(UiBridge, DetachDropsPostedCallsThatHaveNotRun) {
    FakeUiThread ui;
    platform::CUiBridge bridge(ui.Poster(), ui.Check());
    auto record = std::make_shared<int>(7);
    std::weak_ptr<int> watch = record;
    int ran = 0;
    // The thread holds its own copy of record, and the posted call takes another from it.
    std::thread worker(
        [&, record]() mutable { EXPECT_TRUE(bridge.Post([&ran, record] { ran += *record; })); });
    // The thread's copy dies with the thread; after the reset below the queued call is the only
    // owner left, so watch tells whether Detach destroyed it.
    worker.join();
    record.reset();
    bridge.Detach();
    EXPECT_TRUE(watch.expired());  // the queued call and what it held are gone
    while (ui.Queued() > 0) ui.RunOne();
    EXPECT_EQ(ran, 0);
    EXPECT_FALSE(bridge.Post([&] { ++ran; }));
}

// Steps that each outlast a slice: every drain runs one of them and posts itself again, so the
// UI thread's event loop comes round between steps; a call handed over meanwhile runs after the
// last step.
TEST(UiBridge, StepsRunOneSliceAtATimeAndLaterCallsWaitForTheLastStep) {
    FakeUiThread ui;
    platform::CUiBridge bridge(ui.Poster(), ui.Check());
    constexpr int kSteps = 4;
    std::vector<std::string> events;  // written on this (UI) thread only
    int steps = 0;
    std::atomic<bool> result{false};
    std::thread worker([&] {
        result = bridge.CallInSteps([&] {
            events.push_back("step " + std::to_string(steps));
            // Twice the slice, so each step uses up its drain and the next step needs another
            // RunOne.
            std::this_thread::sleep_for(2 * platform::CUiBridge::kSlice);
            return ++steps == kSteps;
        });
    });
    ASSERT_TRUE(ui.RunOne());
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(ui.Queued(), 1u);  // the drain posted itself for the remaining steps
    // Post returns while three steps are still to come, so joining here does not block; its call
    // has to queue up behind them.
    std::thread poster([&] { EXPECT_TRUE(bridge.Post([&] { events.push_back("posted"); })); });
    poster.join();
    // Step 1 ran above; drains 2, 3 and 4 run one step each, and the fourth returns true, which
    // ends CallInSteps.
    for (int drain = 2; drain <= kSteps; ++drain) {
        ASSERT_TRUE(ui.RunOne());
        EXPECT_EQ(steps, drain);
    }
    worker.join();
    EXPECT_TRUE(result.load());
    while (ui.Queued() > 0) ui.RunOne();
    EXPECT_EQ(events, (std::vector<std::string>{"step 0", "step 1", "step 2", "step 3", "posted"}));
}

TEST(UiBridge, DetachBetweenStepsReleasesTheWorkerAndRunsNoFurtherStep) {
    FakeUiThread ui;
    platform::CUiBridge bridge(ui.Poster(), ui.Check());
    int steps = 0;
    std::atomic<bool> result{true};
    std::thread worker([&] {
        result = bridge.CallInSteps([&] {
            std::this_thread::sleep_for(2 * platform::CUiBridge::kSlice);
            // Ten steps would be needed to finish; the detach comes after the first, so the worker
            // must get false and the count must stay at 1.
            return ++steps == 10;
        });
    });
    ASSERT_TRUE(ui.RunOne());
    bridge.Detach();
    worker.join();
    EXPECT_FALSE(result.load());
    while (ui.Queued() > 0) ui.RunOne();
    EXPECT_EQ(steps, 1);
}

TEST(UiBridge, StepsCalledOnTheUiThreadRunAtOnceUntilTheLast) {
    FakeUiThread ui;
    platform::CUiBridge bridge(ui.Poster(), ui.Check());
    int steps = 0;
    // The steps run in a plain loop on this thread: the third returns true and ends it, with
    // nothing queued.
    EXPECT_TRUE(bridge.CallInSteps([&] { return ++steps == 3; }));
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(ui.Queued(), 0u);
    bridge.Detach();
    // The step would return true at once if it ran; false and an unchanged count show that it was
    // not called.
    EXPECT_FALSE(bridge.CallInSteps([&] { return ++steps > 0; }));
    EXPECT_EQ(steps, 3);
}

// The slice-end hook runs once per drain, after the drain's last step: quick steps share one
// slice and one hook call; steps that outlast a slice each end one. Detached, it never runs.
TEST(UiBridge, SliceEndRunsOncePerDrainAfterItsSteps) {
    FakeUiThread ui;
    platform::CUiBridge bridge(ui.Poster(), ui.Check());
    int steps = 0;
    std::vector<int> stepsAtSliceEnd;  // written on this (UI) thread only
    // Records the step count seen by the hook, so each entry shows both that the hook ran and
    // after which step.
    bridge.SetSliceEnd([&] { stepsAtSliceEnd.push_back(steps); });
    // Fifty steps that do next to nothing fit one slice, so a single RunOne finishes them and the
    // hook sees 50.
    std::thread quick([&] { EXPECT_TRUE(bridge.CallInSteps([&] { return ++steps == 50; })); });
    ASSERT_TRUE(ui.RunOne());
    quick.join();
    EXPECT_EQ(stepsAtSliceEnd, std::vector<int>{50});

    std::thread slow([&] {
        EXPECT_TRUE(bridge.CallInSteps([&] {
            std::this_thread::sleep_for(2 * platform::CUiBridge::kSlice);
            return ++steps == 53;
        }));
    });
    // The count goes on from 50: three slow steps take three drains and add 51, 52 and 53.
    for (int drain = 0; drain < 3; ++drain) ASSERT_TRUE(ui.RunOne());
    slow.join();
    EXPECT_EQ(stepsAtSliceEnd, (std::vector<int>{50, 51, 52, 53}));

    std::thread dropped([&] { EXPECT_FALSE(bridge.Call([&] { ++steps; })); });
    ASSERT_TRUE(ui.WaitPosted());
    bridge.Detach();
    dropped.join();
    while (ui.Queued() > 0) ui.RunOne();
    // Still the four entries from before: the drain left over after the detach runs neither the
    // call nor the hook.
    EXPECT_EQ(stepsAtSliceEnd.size(), 4u);
}

TEST(UiBridge, SliceEndFollowsCallsThatRunAtOnceOnTheUiThread) {
    FakeUiThread ui;
    platform::CUiBridge bridge(ui.Poster(), ui.Check());
    std::vector<std::string> events;
    bridge.SetSliceEnd([&] { events.push_back("slice end"); });
    EXPECT_TRUE(bridge.Call([&] { events.push_back("call"); }));
    int steps = 0;
    EXPECT_TRUE(bridge.CallInSteps([&] {
        events.push_back("step");
        return ++steps == 2;
    }));
    // The hook follows the single call, then comes once after both steps together and not after
    // each.
    EXPECT_EQ(events, (std::vector<std::string>{"call", "slice end", "step", "step", "slice end"}));
    EXPECT_EQ(ui.Queued(), 0u);
}

}  // namespace
