// When a scan ends: its quiet second counted from the end of each hand-over to the list, its
// bounds on listening time and records, and an abort from another thread.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "discovery/scan/discovery_scan.h"
#include "discovery/scan/scan_limits.h"
#include "discovery/scan/scan_report.h"
#include "platform/socket_handle.h"
#include "platform/worker_thread.h"
#include "tests/discovery/scan_recording_sink.h"
#include "tests/support/wine_check.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class ScanTimingTest : public ::testing::Test {
protected:
    void TearDown() override {
        EXPECT_TRUE(platform::CWorkerThread::WaitForAll(std::chrono::seconds(30)));
        EXPECT_EQ(g_scanBusy.load(), 0);
        CScanLimits::Restore();
    }

    std::shared_ptr<ScanRecordingSink> Scan() {
        auto sink = std::make_shared<ScanRecordingSink>();
        m_scan.Start(sink);
        EXPECT_TRUE(sink->WaitUntilEnded(60s));
        return sink;
    }

    static std::vector<std::string> Macs(const CDeviceTable& table) {
        std::vector<std::string> macs;
        for (int row = 0; row < table.RowCount(); ++row) {
            macs.push_back(table.CellText(row, CDeviceTable::kColumnMac));
        }
        return macs;
    }

    static std::string Mac(int n) { return "02:00:00:00:00:0" + std::to_string(n); }

    CDiscoveryScan m_scan;
};

struct QuietCase {
    const char* name;
    int firstHandOverMs;        // how long the list holds its first hand-over
    std::vector<int> delaysMs;  // device n+1 answers this long after the request
    std::vector<int> listed;    // the devices that must be listed, in IP order
};

class QuietSecond : public ScanTimingTest, public testing::WithParamInterface<QuietCase> {};

TEST_P(QuietSecond, CountsFromTheLaterOfTheLastDatagramAndTheEndOfTheLastHandOver) {
    const QuietCase& c = GetParam();
    std::vector<SimDevice> devices;
    for (size_t i = 0; i < c.delaysMs.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        devices.push_back(LoopbackDevice(n, ("127.0.0." + std::to_string(10 + n)).c_str()));
        devices.back().reply.delayMs = c.delaysMs[i];
    }
    LoopbackSimulator sim(devices);
    auto sink = std::make_shared<ScanRecordingSink>();
    bool first = true;
    sink->SetOnAdd([&first, &c] {  // runs on the scan thread, inside the hand-over
        if (first && c.firstHandOverMs > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(c.firstHandOverMs));
        }
        first = false;
    });
    m_scan.Start(sink);
    ASSERT_TRUE(sink->WaitUntilEnded(60s));
    std::vector<std::string> expected;
    for (int n : c.listed) expected.push_back(Mac(n));
    EXPECT_EQ(Macs(sink->Table()), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QuietSecond,
    testing::Values(
        // The second reply comes while the list still holds the first one.
        QuietCase{"answerDuringABlockedHandOver", 2500, {0, 1500}, {1, 2}},
        // 3.1 s is 1.6 s after the previous datagram but 0.6 s after the last hand-over ended.
        QuietCase{"answerWithinASecondOfTheEndOfAHandOver", 2500, {0, 1500, 3100}, {1, 2, 3}},
        // Just past the quiet second: never seen.
        QuietCase{"answer1400msAfterThePreviousDatagram", 0, {0, 1400}, {1}},
        QuietCase{"answer600msAfterThePreviousDatagram", 0, {0, 600, 1200}, {1, 2, 3}}),
    [](const testing::TestParamInfo<QuietCase>& row) { return std::string(row.param.name); });

TEST_F(ScanTimingTest, RecordIsBuiltFromTheReceivedBytesOnlyInReusedBuffers) {
    if (RunningUnderWine()) GTEST_SKIP() << kWineUdpSourceLimit;
    // Long replies in waves, so that every buffer of the reader has held one, then short
    // replies that land in those reused buffers: nothing of the earlier bytes may show.
    std::vector<SimDevice> devices;
    const int delays[] = {0, 150, 300, 450, 600};
    for (int n = 1; n <= 5; ++n) {
        devices.push_back(LoopbackDevice(n, ("127.0.0." + std::to_string(10 + n)).c_str()));
        devices.back().reply.delayMs = delays[n - 1];
        if (n >= 4) devices.back().reply.length = 4;
    }
    LoopbackSimulator sim(devices);
    auto sink = Scan();
    const CDeviceTable& table = sink->Table();
    ASSERT_EQ(table.RowCount(), 4);  // both short replies carry the MAC 00:00:00:00:00:00
    const int row = 3;  // 127.0.0.15, the later of the short replies, replaced the earlier row
    EXPECT_EQ(table.CellText(row, CDeviceTable::kColumnIp), "127.0.0.15");
    EXPECT_EQ(table.CellText(row, CDeviceTable::kColumnMac), "00:00:00:00:00:00");
    EXPECT_EQ(table.CellText(row, CDeviceTable::kColumnVersion), "");
    EXPECT_EQ(table.CellText(row, CDeviceTable::kColumnDhcpName), "");
    EXPECT_EQ(table.CellText(row, CDeviceTable::kColumnNetmask), "");
    EXPECT_EQ(table.CellText(row, CDeviceTable::kColumnGateway), "");
    EXPECT_EQ(table.CellText(row, CDeviceTable::kColumnTime), "");
}

TEST_F(ScanTimingTest, ListeningTimeIsBoundedWhenJunkNeverLetsASecondBeQuiet) {
    // Junk every 0.5 s for 4 s would keep the scan going that long; the bound ends it first.
    CScanLimits::SetForTesting(1500ms, CScanLimits::kRecordsMax);
    std::vector<SimDevice> devices;
    for (int n = 1; n <= 8; ++n) {
        devices.push_back(LoopbackDevice(n, ("127.0.0." + std::to_string(10 + n)).c_str()));
        devices.back().reply.copies = n == 1 ? 1 : 0;
        devices.back().reply.junk = 1;
        devices.back().reply.junkDelayMs = (n - 1) * 500;
    }
    LoopbackSimulator sim(devices);
    const auto started = Clock::now();
    auto sink = Scan();
    const auto took = Clock::now() - started;
    EXPECT_EQ(Macs(sink->Table()), (std::vector<std::string>{Mac(1)}));
    EXPECT_LT(took, 3500ms);  // not the 4.5 s the junk alone would give
    EXPECT_NE(CDiscoveryScan::LastLimit().find("listening"), std::string::npos);
    EXPECT_EQ(ScanReport::Last().LimitNote(),
              "scan stopped after listening for 1500 ms; the list may be incomplete");
}

TEST_F(ScanTimingTest, RecordsAreBoundedAndTheFirstOnesListed) {
    CScanLimits::SetForTesting(CScanLimits::kListeningTimeMax, 3);
    std::vector<SimDevice> devices;
    for (int n = 1; n <= 6; ++n) {
        devices.push_back(LoopbackDevice(n, ("127.0.0." + std::to_string(10 + n)).c_str()));
        devices.back().reply.delayMs = (n - 1) * 100;  // arrival order is device order
    }
    LoopbackSimulator sim(devices);
    auto sink = Scan();
    EXPECT_EQ(Macs(sink->Table()), (std::vector<std::string>{Mac(1), Mac(2), Mac(3)}));
    EXPECT_NE(CDiscoveryScan::LastLimit().find("3 replies"), std::string::npos);
    EXPECT_EQ(ScanReport::Last().LimitNote(),
              "scan stopped after 3 replies; the list may be incomplete");
    // The next scan within the bounds says nothing of them.
    CScanLimits::Restore();
    EXPECT_EQ(Scan()->Table().RowCount(), 6);
    EXPECT_EQ(CDiscoveryScan::LastLimit(), "");
    EXPECT_EQ(ScanReport::Last().LimitNote(), "");
}

TEST_F(ScanTimingTest, AbortFromAnotherThreadEndsTheScanPromptlyAndFreesItsPort) {
    // A fixed local port, so that the test can show it is free again.
    uint16_t port = 0;
    {
        platform::CSocketHandle probe(platform::CreateUdpSocket());
        ASSERT_EQ(platform::BindIPv4(probe.Get(), {0, 0}), 0);
        port = platform::LocalEndpoint(probe.Get()).port;
    }
    std::vector<SimDevice> devices;
    for (int n = 1; n <= 6; ++n) {  // left alone the scan would run past 5 s
        devices.push_back(LoopbackDevice(n, ("127.0.0." + std::to_string(10 + n)).c_str()));
        devices.back().reply.delayMs = (n - 1) * 800;
    }
    LoopbackSimulator sim(devices);
    platform::g_endpoints.localPort = port;
    auto sink = std::make_shared<ScanRecordingSink>();
    m_scan.Start(sink);
    // Wait (bounded) until the scan is listening between two replies.
    const auto firstBy = Clock::now() + 30s;
    while (sink->Calls().size() < 3 && Clock::now() < firstBy) {  // started, clear, add
        std::this_thread::sleep_for(10ms);
    }
    std::this_thread::sleep_for(200ms);
    const auto aborted = Clock::now();
    CDiscoveryScan::Abort();
    ASSERT_TRUE(sink->WaitUntilEnded(30s));
    // Far below the 3 s a reader that ignored its stop would take, and below the next reply.
    EXPECT_LT(Clock::now() - aborted, 700ms);
    // Every thread of the scan has ended (none left spinning on the shut-down socket)...
    EXPECT_TRUE(platform::CWorkerThread::WaitForAll(2s));
    EXPECT_EQ(platform::CWorkerThread::RunningCount(), 0);
    // ...and the port is free for the next program.
    platform::CSocketHandle next(platform::CreateUdpSocket());
    EXPECT_EQ(platform::BindIPv4(next.Get(), {0, port}), 0);
    EXPECT_EQ(sink->Table().RowCount(), 1);
}

}  // namespace
