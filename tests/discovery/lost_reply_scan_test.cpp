// A broadcast scan that loses replies to a full receive buffer, on loopback: the scan's receive
// buffer is made tiny and its reader may hold one block of replies only, and the list holds up
// the first hand-over of each round, so the socket's buffer overflows behind the replies it kept.
// Every datagram kept was queued before the drops, so only the socket's own drop count tells.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "discovery/scan/discovery_scan.h"
#include "discovery/scan/scan_report.h"
#include "platform/shared_port_sockets.h"
#include "platform/worker_thread.h"
#include "tests/discovery/scan_recording_sink.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kDevices = 40;
constexpr int kSmallBuffer = 4096;  // the system's smallest, about ten replies
constexpr auto kHoldUp = std::chrono::milliseconds(400);

class LostReplyScanTest : public ::testing::Test {
protected:
    void SetUp() override { CDiscoveryScan::SetReceiveRoomForTesting(kSmallBuffer, 1); }
    void TearDown() override {
        EXPECT_TRUE(platform::CWorkerThread::WaitForAll(std::chrono::seconds(30)));
        EXPECT_EQ(g_scanBusy.load(), 0);
        CDiscoveryScan::SetReceiveRoomForTesting(0, 0);
    }

    struct HeldUpScan {
        int listedInFirstRound = 0;
        int listed = 0;
        size_t requests = 0;
        ScanReport report;
    };

    // A scan of the devices below whose first hand-over of each round (after the quiet second)
    // waits, and the reader with it. Answers spread over 100 ms, in a new order each round: the
    // first hand-over holds the earliest few, however late the reader wakes on a busy machine.
    HeldUpScan ScanHeldUp() {
        LoopbackSimulator sim(Devices(), 100);
        auto sink = std::make_shared<ScanRecordingSink>();
        Clock::time_point lastAdd{};
        HeldUpScan scan;
        sink->SetOnAdd([&] {
            const Clock::time_point now = Clock::now();
            if (now - lastAdd > std::chrono::milliseconds(700))
                std::this_thread::sleep_for(kHoldUp);
            lastAdd = Clock::now();
            if (sim.Requests().size() == 1) scan.listedInFirstRound = sink->Table().RowCount();
        });
        m_scan.Start(sink);
        EXPECT_TRUE(sink->WaitUntilEnded(std::chrono::seconds(60)));
        scan.listed = sink->Table().RowCount();
        scan.requests = sim.Requests().size();
        scan.report = ScanReport::Last();
        return scan;
    }

    static std::vector<SimDevice> Devices() {
        std::vector<SimDevice> devices;
        for (int n = 1; n <= kDevices; ++n) {
            const std::string ip = "127.0.0." + std::to_string(9 + n);
            devices.push_back(LoopbackDevice(n, ip.c_str()));
        }
        return devices;
    }

    CDiscoveryScan m_scan;
};

TEST_F(LostReplyScanTest, TheNextRoundGoesOutAndListsDevicesTheFirstLost) {
    const HeldUpScan scan = ScanHeldUp();

    EXPECT_GT(scan.listedInFirstRound, 0);
    EXPECT_LT(scan.listedInFirstRound, kDevices) << "the first round lost no reply";
    EXPECT_GE(scan.requests, 2u);
    EXPECT_EQ(scan.report.rounds, static_cast<int>(scan.requests));
    EXPECT_GT(scan.listed, scan.listedInFirstRound)
        << "no device missing from the first round was listed";
    // What is still missing is counted, and loopback's /8 is too large to sweep.
    EXPECT_EQ(scan.report.lostReplies, static_cast<uint32_t>(kDevices - scan.listed));
    EXPECT_FALSE(scan.report.swept);
    EXPECT_EQ(scan.report.notSwept, std::vector<std::string>{"lo 127.0.0.0/8"});
}

TEST_F(LostReplyScanTest, SocketsSharingThePortKeepWhatOneSocketLoses) {
    if (!platform::CSharedPortSockets::Supported()) GTEST_SKIP() << "no port sharing here";
    // The same hold-up, with fifteen more sockets of the same small buffer on the port.
    CDiscoveryScan::SetReceiveRoomForTesting(kSmallBuffer, 1, 15);
    const HeldUpScan scan = ScanHeldUp();

    // The replies went to all the sockets and waited there through the hold-up.
    EXPECT_GT(scan.listedInFirstRound, kDevices / 2);
    EXPECT_EQ(scan.listed, kDevices);
    EXPECT_EQ(scan.report.lostReplies, 0u);
}

}  // namespace
