#include "gui/qt/ui_call_queue.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kUnits = 200;

// Hands `kUnits` pieces of work of 2 ms each to the UI thread through `bridge`; `unit(i)` runs
// piece i there. Returns once every piece is queued (posted calls) or has run (steps).
using Flood = void (*)(platform::CUiBridge& bridge, const std::function<void(int)>& unit);

void PostEach(platform::CUiBridge& bridge, const std::function<void(int)>& unit) {
    for (int i = 0; i < kUnits; ++i) bridge.Post([unit, i] { unit(i); });
}

void OneCallInSteps(platform::CUiBridge& bridge, const std::function<void(int)>& unit) {
    int next = 0;
    bridge.CallInSteps([&] {
        unit(next++);
        return next == kUnits;
    });
}

struct FloodCase {
    const char* name;
    Flood flood;
};

void PrintTo(const FloodCase& row, std::ostream* os) { *os << row.name; }

class UiCallQueueFlood : public ::testing::TestWithParam<FloodCase> {};

// The work arrives whole and in order, and the event loop comes round between slices of it: a
// timer that the first piece starts fires long before the last piece has run.
TEST_P(UiCallQueueFlood, RunsInOrderAndLetsTheEventLoopRunBetweenSlices) {
    auto bridge = CUiCallQueue::MakeBridge();
    std::vector<int> order;
    int unitsBeforeTimer = -1;
    const auto unit = [&order, &unitsBeforeTimer](int i) {
        if (i == 0) {
            QTimer::singleShot(0, [&order, &unitsBeforeTimer] {
                unitsBeforeTimer = static_cast<int>(order.size());
            });
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        order.push_back(i);
    };
    std::thread worker([&] { GetParam().flood(*bridge, unit); });
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while ((order.size() < kUnits || unitsBeforeTimer < 0) && Clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    worker.join();
    ASSERT_EQ(order.size(), static_cast<size_t>(kUnits));
    for (int i = 0; i < kUnits; ++i) EXPECT_EQ(order[static_cast<size_t>(i)], i);
    EXPECT_GE(unitsBeforeTimer, 1);
    EXPECT_LT(unitsBeforeTimer, kUnits / 2);
    bridge->Detach();
}

INSTANTIATE_TEST_SUITE_P(UiCallQueue, UiCallQueueFlood,
                         ::testing::Values(FloodCase{"PostedCalls", PostEach},
                                           FloodCase{"OneCallInSteps", OneCallInSteps}),
                         [](const auto& row) { return std::string(row.param.name); });

// A call that opens a modal loop (a message box) lets a call of another window that was queued
// behind it run inside that loop, as a window message would.
TEST(UiCallQueue, ACallQueuedBehindAModalLoopRunsInsideIt) {
    auto first = CUiCallQueue::MakeBridge();
    auto second = CUiCallQueue::MakeBridge();
    std::vector<std::string> events;
    std::thread worker([&] {
        first->Post([&events] {
            events.push_back("modal opens");
            QEventLoop modal;
            QTimer::singleShot(std::chrono::seconds(10), &modal, &QEventLoop::quit);
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, [&] {
                if (events.back() == "second") modal.quit();
            });
            poll.start(1);
            modal.exec();
            events.push_back("modal closes");
        });
        second->Post([&events] { events.push_back("second"); });
    });
    worker.join();  // both are queued before the UI thread runs either
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (events.size() < 3 && Clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(events, (std::vector<std::string>{"modal opens", "second", "modal closes"}));
    first->Detach();
    second->Detach();
}

}  // namespace
