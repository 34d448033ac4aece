#include "platform/ui_bridge.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace {

// A stand-in UI thread: a queue of posted calls that the test pumps by hand.
class FakeUiThread {
public:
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
        std::unique_lock lock(m_mutex);
        return m_posted.wait_for(lock, std::chrono::seconds(5), [&] { return !m_queue.empty(); });
    }
    // Waits for one posted call (bounded) and runs it here.
    bool RunOne() {
        std::function<void()> call;
        {
            std::unique_lock lock(m_mutex);
            if (!m_posted.wait_for(lock, std::chrono::seconds(5), [&] { return !m_queue.empty(); }))
                return false;
            call = std::move(m_queue.front());
            m_queue.pop_front();
        }
        call();
        return true;
    }

private:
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
    EXPECT_FALSE(returned.load());
    ASSERT_TRUE(ui.RunOne());
    worker.join();
    EXPECT_TRUE(result);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(UiBridge, CallFromTheUiThreadRunsAtOnce) {
    FakeUiThread ui;
    platform::CUiBridge bridge(ui.Poster(), ui.Check());
    int calls = 0;
    EXPECT_TRUE(bridge.Call([&] { ++calls; }));
    EXPECT_EQ(calls, 1);
}

TEST(UiBridge, DetachReleasesAQueuedCallAndDropsItLater) {
    FakeUiThread ui;
    platform::CUiBridge bridge(ui.Poster(), ui.Check());
    std::atomic<int> calls{0};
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
    platform::CUiBridge bridge;
    std::thread::id ranOn;
    std::thread worker([&] { bridge.Call([&] { ranOn = std::this_thread::get_id(); }); });
    const std::thread::id workerId = worker.get_id();
    worker.join();
    EXPECT_EQ(ranOn, workerId);
    bridge.Detach();
    EXPECT_FALSE(bridge.Call([] {}));
}

}  // namespace
