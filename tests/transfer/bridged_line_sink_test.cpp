// CBridgedLineSink: lines run on the UI thread in order while the writer waits; after Detach
// they are dropped and the writer is never left waiting.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "transfer/bridged_line_sink.h"

namespace {

// A stand-in UI thread: the test's own thread pumps the queued calls.
class FakeUiLoop {
public:
    std::shared_ptr<platform::CUiBridge> MakeBridge() {
        const std::thread::id ui = std::this_thread::get_id();
        return std::make_shared<platform::CUiBridge>(
            [this](std::function<void()> call) {
                std::lock_guard lock(m_mutex);
                m_queue.push_back(std::move(call));
                m_changed.notify_all();
            },
            [ui] { return std::this_thread::get_id() == ui; });
    }
    // Runs queued calls until `done` holds; bounded so a fault cannot hang the suite.
    bool PumpUntil(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::unique_lock lock(m_mutex);
            if (!m_changed.wait_for(lock, std::chrono::milliseconds(10),
                                    [this] { return !m_queue.empty(); })) {
                continue;
            }
            auto call = std::move(m_queue.front());
            m_queue.pop_front();
            lock.unlock();
            call();
        }
        return true;
    }
    bool WaitQueued(size_t count) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(30),
                                  [&] { return m_queue.size() >= count; });
    }
    void PumpAll() {
        std::deque<std::function<void()>> calls;
        {
            std::lock_guard lock(m_mutex);
            calls.swap(m_queue);
        }
        for (auto& call : calls) call();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::function<void()>> m_queue;
};

TEST(BridgedLineSink, LinesAreAddedOnUiThreadInOrder) {
    FakeUiLoop loop;
    std::vector<std::string> lines;  // touched only on this (UI) thread
    const std::thread::id ui = std::this_thread::get_id();
    std::atomic<bool> offThread{false};
    auto sink = std::make_shared<CBridgedLineSink>(loop.MakeBridge(), [&](const std::string& l) {
        if (std::this_thread::get_id() != ui) offThread = true;
        lines.push_back(l);
    });
    std::atomic<int> accepted{0};
    std::atomic<bool> finished{false};
    std::thread writer([&] {
        for (int i = 0; i < 50; ++i) {
            if (sink->AddLine("line " + std::to_string(i))) ++accepted;
        }
        finished = true;
    });
    const bool pumped = loop.PumpUntil([&] { return finished.load(); });
    if (!pumped) sink->Detach();  // releases the writer so the failure is reported, not hung
    writer.join();
    ASSERT_TRUE(pumped);
    EXPECT_FALSE(offThread);
    EXPECT_EQ(accepted, 50);
    ASSERT_EQ(lines.size(), 50u);
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], "line " + std::to_string(i));
}

TEST(BridgedLineSink, AfterDetachLinesAreDroppedAtOnce) {
    FakeUiLoop loop;
    int added = 0;
    auto sink =
        std::make_shared<CBridgedLineSink>(loop.MakeBridge(), [&](const std::string&) { ++added; });
    EXPECT_TRUE(sink->AddLine("on the UI thread runs at once"));
    EXPECT_EQ(added, 1);
    sink->Detach();
    EXPECT_TRUE(sink->IsDetached());
    bool result = true;
    std::thread writer([&] { result = sink->AddLine("late"); });
    writer.join();  // returns without any pumping: nothing waits on the closed window
    EXPECT_FALSE(result);
    loop.PumpAll();
    EXPECT_EQ(added, 1);
}

TEST(BridgedLineSink, DetachReleasesAWriterWaitingOnAQueuedLine) {
    FakeUiLoop loop;
    int added = 0;
    auto sink =
        std::make_shared<CBridgedLineSink>(loop.MakeBridge(), [&](const std::string&) { ++added; });
    std::atomic<int> result{-1};
    std::thread writer([&] { result = sink->AddLine("queued") ? 1 : 0; });
    ASSERT_TRUE(loop.WaitQueued(1));
    sink->Detach();  // the window closes while the line waits in the queue
    writer.join();
    EXPECT_EQ(result, 0);
    loop.PumpAll();  // the queued call comes up later and must not reach the window
    EXPECT_EQ(added, 0);
}

TEST(BridgedLineSink, WithoutBridgeOrTargetNothingIsAdded) {
    CBridgedLineSink noBridge(nullptr, [](const std::string&) { FAIL(); });
    EXPECT_FALSE(noBridge.AddLine("x"));
    EXPECT_TRUE(noBridge.IsDetached());
    CBridgedLineSink noTarget(std::make_shared<platform::CUiBridge>(), nullptr);
    EXPECT_FALSE(noTarget.AddLine("x"));
}

}  // namespace
