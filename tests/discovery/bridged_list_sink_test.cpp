#include "discovery/bridged_list_sink.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <thread>

#include "tests/discovery/reply_builder.h"

namespace {

// Records what reaches the list and on which thread.
class RecordingList : public CDeviceListSink {
public:
    bool Clear() override { return Note("clear"); }
    bool AddDevice(std::unique_ptr<CDeviceInfo> device) override {
        devices.push_back(std::move(device));
        return Note("add");
    }
    bool EnableRescan(int enable) override { return Note("rescan " + std::to_string(enable)); }
    bool Note(const std::string& what) {
        calls.push_back(what);
        threads.push_back(std::this_thread::get_id());
        return true;
    }
    std::vector<std::string> calls;
    std::vector<std::thread::id> threads;
    std::vector<std::unique_ptr<CDeviceInfo>> devices;
};

// A UI thread stand-in: calls queue up and run when the test thread pumps them.
class ManualUi {
public:
    std::shared_ptr<platform::CUiBridge> MakeBridge() {
        const std::thread::id ui = std::this_thread::get_id();
        return std::make_shared<platform::CUiBridge>(
            [this](std::function<void()> call) {
                std::lock_guard lock(mutex);
                queue.push_back(std::move(call));
            },
            [ui] { return std::this_thread::get_id() == ui; });
    }
    // Runs queued calls until `count` have run (bounded by the caller's thread finishing).
    void RunUntil(const std::atomic<bool>& finished) {
        while (!finished) {
            std::function<void()> call;
            {
                std::lock_guard lock(mutex);
                if (!queue.empty()) {
                    call = std::move(queue.front());
                    queue.pop_front();
                }
            }
            if (call)
                call();
            else
                std::this_thread::yield();
        }
    }
    std::mutex mutex;
    std::deque<std::function<void()>> queue;
};

std::unique_ptr<CDeviceInfo> Device() {
    const auto buffer = ReplyBuilder().Mac({2, 0, 0, 0, 0, 1}).Buffer();
    return std::make_unique<CDeviceInfo>(0x7F000002u, buffer.data(), 210);
}

TEST(BridgedListSink, EveryCallRunsOnTheUiThreadInOrder) {
    ManualUi ui;
    RecordingList list;
    CBridgedListSink sink(ui.MakeBridge(), &list);
    std::atomic<bool> finished = false;
    bool results[3] = {};
    std::thread scan([&] {
        results[0] = sink.Clear();
        results[1] = sink.AddDevice(Device());
        results[2] = sink.EnableRescan(1);
        finished = true;
    });
    ui.RunUntil(finished);
    scan.join();
    EXPECT_TRUE(results[0] && results[1] && results[2]);
    EXPECT_EQ(list.calls, (std::vector<std::string>{"clear", "add", "rescan 1"}));
    for (const auto& id : list.threads) EXPECT_EQ(id, std::this_thread::get_id());
    ASSERT_EQ(list.devices.size(), 1u);
    EXPECT_EQ(list.devices[0]->GetIp(), 0x7F000002u);
}

TEST(BridgedListSink, ABatchGoesOverInOneCallAndTheScanWaitsUntilTheListHasIt) {
    ManualUi ui;
    RecordingList list;
    CBridgedListSink sink(ui.MakeBridge(), &list);
    std::atomic<bool> finished = false;
    bool result = false;
    std::thread scan([&] {
        std::vector<std::unique_ptr<CDeviceInfo>> batch;
        for (int i = 0; i < 3; ++i) batch.push_back(Device());
        result = sink.AddDevices(std::move(batch));
        finished = true;
    });
    // One hand-over waits on the UI thread, and the scan thread waits for it.
    for (int i = 0; i < 500; ++i) {
        {
            std::lock_guard lock(ui.mutex);
            if (!ui.queue.empty()) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    {
        std::lock_guard lock(ui.mutex);
        EXPECT_EQ(ui.queue.size(), 1u);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(finished);
    EXPECT_TRUE(list.calls.empty());
    ui.RunUntil(finished);
    scan.join();
    EXPECT_TRUE(result);
    EXPECT_EQ(list.calls, (std::vector<std::string>{"add", "add", "add"}));
    for (const auto& id : list.threads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST(BridgedListSink, AfterDetachCallsAreDroppedAndTheListIsUntouched) {
    ManualUi ui;
    RecordingList list;
    auto bridge = ui.MakeBridge();
    CBridgedListSink sink(bridge, &list);
    bridge->Detach();
    std::atomic<bool> finished = false;
    bool results[3] = {true, true, true};
    std::thread scan([&] {
        results[0] = sink.Clear();
        results[1] = sink.AddDevice(Device());  // the record dies on this thread
        std::vector<std::unique_ptr<CDeviceInfo>> batch;
        batch.push_back(Device());
        results[1] = sink.AddDevices(std::move(batch)) || results[1];
        results[2] = sink.EnableRescan(1);
        finished = true;
    });
    scan.join();
    EXPECT_FALSE(results[0] || results[1] || results[2]);
    EXPECT_TRUE(list.calls.empty());
    EXPECT_TRUE(ui.queue.empty());
}

}  // namespace
