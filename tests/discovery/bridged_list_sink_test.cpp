/*
 * Drives the sink from a second thread while the test thread plays the UI thread. The bridge posts
 * its calls into ManualUi's queue, and they run only when the test pumps it, so each test decides
 * when the UI side moves on. A sink call holds the scan thread until the list has handled it or
 * the bridge is detached. A test must therefore pump or detach before it joins the thread, or the
 * join never returns.
 */
#include "discovery/model/bridged_list_sink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/reply_builder.h"

namespace {

// Records what reaches the list and on which thread.
class RecordingList : public CDeviceListSink {
public:
    bool Clear() override { return Note("clear"); }
    bool AddDevice(std::unique_ptr<CDeviceInfo> device) override {
        devices.push_back(std::move(device));
        return Note("add");
    }
    bool ScanStarted() override { return Note("started"); }
    bool ScanEnded() override { return Note("ended"); }
    // Calls and thread ids grow in step, and the result is true so that each recorded call counts
    // as accepted. There is no lock here: the list is meant to be reached from the UI thread
    // alone.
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
        // The thread that calls MakeBridge becomes the UI thread, so it must also be the one that
        // pumps the queue.
        const std::thread::id ui = std::this_thread::get_id();
        return std::make_shared<platform::CUiBridge>(
            [this](std::function<void()> call) {
                std::lock_guard lock(mutex);
                queue.push_back(std::move(call));
            },
            [ui] { return std::this_thread::get_id() == ui; });
    }
    // Runs queued calls until the caller's thread has finished.
    void RunUntil(const std::atomic<bool>& finished) {
        // Calls still queued once the flag is set are left unrun.
        while (!finished) {
            if (!RunOne()) std::this_thread::yield();
        }
    }
    // Runs the first queued call, if there is one.
    bool RunOne() {
        std::function<void()> call;
        {
            // The lock is released before the call runs. A sliced hand-over queues itself again
            // from inside the call, and taking the same mutex twice on one thread would deadlock.
            std::lock_guard lock(mutex);
            if (queue.empty()) return false;
            call = std::move(queue.front());
            queue.pop_front();
        }
        call();
        ++ran;
        return true;
    }
    std::mutex mutex;
    std::deque<std::function<void()>> queue;
    int ran = 0;  // posted calls run so far
};

// All devices carry the same MAC, so the tests tell them apart by address.
std::unique_ptr<CDeviceInfo> Device(uint32_t ip = 0x7F000002u) {
    const auto buffer = ReplyBuilder().Mac({2, 0, 0, 0, 0, 1}).Buffer();
    return std::make_unique<CDeviceInfo>(ip, buffer.data(), 210);
}

// A list that takes longer per device than a slice of the UI thread, and refuses from `refuseAt`.
class SlowList : public RecordingList {
public:
    bool AddDevice(std::unique_ptr<CDeviceInfo> device) override {
        // Sleeping for a whole slice uses up the time allowed, so a drain takes one device and
        // then has to give way.
        std::this_thread::sleep_for(platform::CUiBridge::kSlice);
        // The size is the number already taken: with refuseAt at 2, two devices are stored and the
        // third is refused.
        if (devices.size() == refuseAt) return false;
        return RecordingList::AddDevice(std::move(device));
    }
    size_t refuseAt = SIZE_MAX;
};

std::vector<std::unique_ptr<CDeviceInfo>> Batch(uint32_t count) {
    std::vector<std::unique_ptr<CDeviceInfo>> batch;
    for (uint32_t i = 0; i < count; ++i) batch.push_back(Device(0x7F000002u + i));
    return batch;
}

std::vector<uint32_t> Addresses(const RecordingList& list) {
    std::vector<uint32_t> addresses;
    for (const auto& device : list.devices) addresses.push_back(device->GetIp());
    return addresses;
}

TEST(BridgedListSink, EveryCallRunsOnTheUiThreadInOrder) {
    ManualUi ui;
    RecordingList list;
    CBridgedListSink sink(ui.MakeBridge(), &list);
    std::atomic<bool> finished = false;
    // Plain values are enough here, because the test reads them only after joining the thread that
    // writes them.
    bool results[3] = {};
    std::thread scan([&] {
        results[0] = sink.Clear();
        results[1] = sink.AddDevice(Device());
        results[2] = sink.ScanEnded();
        finished = true;
    });
    ui.RunUntil(finished);
    scan.join();
    EXPECT_TRUE(results[0] && results[1] && results[2]);
    EXPECT_EQ(list.calls, (std::vector<std::string>{"clear", "add", "ended"}));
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
            // The scan thread may be posting at this moment, so even a look at the queue needs the
            // lock. The loop gives it up to 500 times 10 ms.
            std::lock_guard lock(ui.mutex);
            if (!ui.queue.empty()) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    {
        std::lock_guard lock(ui.mutex);
        // Three devices, yet a single queued call.
        EXPECT_EQ(ui.queue.size(), 1u);
    }
    // Gives a call that wrongly returns early the time to show itself before the flag is checked.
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
    // Detached before the scan starts, so nothing needs pumping and the thread can be joined
    // directly.
    bridge->Detach();
    std::atomic<bool> finished = false;
    // Starting from true means that each false below was really returned by the sink.
    bool results[3] = {true, true, true};
    std::thread scan([&] {
        results[0] = sink.Clear();
        results[1] = sink.AddDevice(Device());  // the record dies on this thread
        std::vector<std::unique_ptr<CDeviceInfo>> batch;
        batch.push_back(Device());
        // The batch call stands first in the condition, so it runs in any case, and a true from
        // either call is kept.
        results[1] = sink.AddDevices(std::move(batch)) || results[1];
        results[2] = sink.ScanEnded();
        finished = true;
    });
    scan.join();
    EXPECT_FALSE(results[0] || results[1] || results[2]);
    EXPECT_TRUE(list.calls.empty());
    EXPECT_TRUE(ui.queue.empty());
}

// A long hand-over is taken in slices, the UI thread's own work running between them, and
// every device arrives once and in order; a list that refuses one ends the hand-over there.
struct SlicedBatchCase {
    const char* name;
    size_t refuseAt;
    bool result;
    std::vector<uint32_t> listed;  // last address bytes
};

// GoogleTest uses this to print the row's name instead of the raw bytes of the struct.
void PrintTo(const SlicedBatchCase& row, std::ostream* os) { *os << row.name; }

class SlicedBatch : public ::testing::TestWithParam<SlicedBatchCase> {};

TEST_P(SlicedBatch, TakesTheDevicesInOrderOverSeveralSlices) {
    const SlicedBatchCase& c = GetParam();
    ManualUi ui;
    SlowList list;
    list.refuseAt = c.refuseAt;
    CBridgedListSink sink(ui.MakeBridge(), &list);
    std::atomic<bool> finished = false;
    // Starts as the opposite of what is expected, so a result that is never written fails the
    // test.
    bool result = !c.result;
    std::thread scan([&] {
        result = sink.AddDevices(Batch(6));
        finished = true;
    });
    ui.RunUntil(finished);
    scan.join();
    EXPECT_EQ(result, c.result);
    std::vector<uint32_t> expected;
    for (uint32_t last : c.listed) expected.push_back(0x7F000000u + last);
    EXPECT_EQ(Addresses(list), expected);
    // Each device outlasts a slice: one drain per device taken.
    EXPECT_GE(ui.ran, static_cast<int>(std::min<size_t>(c.refuseAt + 1, 6)));
}

// When the third device is refused, the two already listed stay, the remaining ones are not
// offered and the batch reports false. The row names become part of the test names.
INSTANTIATE_TEST_SUITE_P(
    BridgedListSink, SlicedBatch,
    ::testing::Values(SlicedBatchCase{"AllTaken", SIZE_MAX, true, {2, 3, 4, 5, 6, 7}},
                      SlicedBatchCase{"RefusedAtTheThird", 2, false, {2, 3}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(BridgedListSink, DetachDuringASlicedBatchDropsTheRestAndReleasesTheScan) {
    ManualUi ui;
    SlowList list;
    auto bridge = ui.MakeBridge();
    CBridgedListSink sink(bridge, &list);
    std::atomic<bool> result = true;
    std::thread scan([&] { result = sink.AddDevices(Batch(6)); });
    // The first slice: one device, then the drain queues itself again.
    for (int i = 0; i < 500 && !ui.RunOne(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Exactly one call has run, so one device is listed and the other five are still waiting.
    ASSERT_EQ(ui.ran, 1);
    // Detaching has to wake the scan thread, which is still waiting for the rest of its batch;
    // otherwise the join would hang.
    bridge->Detach();
    scan.join();
    EXPECT_FALSE(result);
    // The device that got through before the detach stays in the list.
    EXPECT_EQ(Addresses(list), (std::vector<uint32_t>{0x7F000002u}));
}

}  // namespace
