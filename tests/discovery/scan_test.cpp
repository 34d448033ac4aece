// The discovery scan against the simulator on loopback: what reaches the list, in what order,
// and what goes on the wire.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "discovery/scan/discovery_scan.h"
#include "platform/socket_handle.h"
#include "platform/worker_thread.h"
#include "tests/discovery/scan_recording_sink.h"
#include "tests/support/wine_check.h"

namespace {

using Calls = std::vector<std::string>;

// Tests run a scan against a simulator whose devices differ in address, delay and reply length,
// then compare the sink's calls, the resulting table and the captured requests. The simulator is
// created before the scan starts, since it redirects the endpoints.
class ScanTest : public ::testing::Test {
protected:
    // The order matters: the busy flag is judged only after every worker thread has ended.
    void TearDown() override {
        EXPECT_TRUE(platform::CWorkerThread::WaitForAll(std::chrono::seconds(30)));
        EXPECT_EQ(g_scanBusy.load(), 0);
    }

    // One scan to its end; the sink holds what it was told.
    std::shared_ptr<ScanRecordingSink> Scan(const NetConfigBlock* block = nullptr) {
        // Returning after ScanEnded is what lets the callers read Table(), which takes no lock.
        auto sink = std::make_shared<ScanRecordingSink>();
        m_scan.Start(sink, block);
        EXPECT_TRUE(sink->WaitUntilEnded());
        return sink;
    }

    // Keeps the table's row order, so comparing the result checks the sorting as well as the
    // content.
    static std::vector<std::string> Macs(const CDeviceTable& table) {
        std::vector<std::string> macs;
        for (int row = 0; row < table.RowCount(); ++row) {
            macs.push_back(table.CellText(row, CDeviceTable::kColumnMac));
        }
        return macs;
    }

    // Built anew for each test, and its constructor clears the busy flag, so a test does not
    // inherit a busy state.
    CDiscoveryScan m_scan;
};

TEST_F(ScanTest, ListsThreeDevicesWithTheirTextsInAscendingIpOrder) {
    if (RunningUnderWine()) GTEST_SKIP() << kWineUdpSourceLimit;
    // The addresses are out of order and tell numeric from text sorting: by number 3, 12, 200, as
    // text "12", "200", "3".
    LoopbackSimulator sim({LoopbackDevice(1, "127.0.0.12"), LoopbackDevice(2, "127.0.0.3"),
                           LoopbackDevice(3, "127.0.0.200")});
    auto sink = Scan();
    // The sink notes one "add" per device, even when several arrive in one AddDevicesFrom call, so
    // the count does not depend on batching.
    EXPECT_EQ(sink->Calls(), (Calls{"started", "clear", "add", "add", "add", "ended"}));
    const CDeviceTable& table = sink->Table();
    ASSERT_EQ(table.RowCount(), 3);
    // The first column numbers the rows after sorting, not the devices: cam2 has the lowest
    // address and becomes "1.".
    const std::vector<std::vector<std::string>> expected = {
        {"1.", "02:00:00:00:00:02", "127.0.0.3", "cam2", "255.0.0.0", "127.0.0.1", "V2.0",
         "01.01.1970 00:01:00"},
        {"2.", "02:00:00:00:00:01", "127.0.0.12", "cam1", "255.0.0.0", "127.0.0.1", "V1.0",
         "01.01.1970 00:01:00"},
        {"3.", "02:00:00:00:00:03", "127.0.0.200", "cam3", "255.0.0.0", "127.0.0.1", "V3.0",
         "01.01.1970 00:01:00"},
    };
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < CDeviceTable::kColumnCount; ++column) {
            EXPECT_EQ(table.CellText(row, column), expected[row][column])
                << "row " << row << " column " << column;
        }
    }
    EXPECT_EQ(CDiscoveryScan::LastFailure(), "");
    ASSERT_EQ(sim.Requests().size(), 1u);
}

TEST_F(ScanTest, NoDeviceGivesAnEmptyListAndRescanAgain) {
    SimDevice silent = LoopbackDevice(1, "127.0.0.2");
    // The device receives the request but sends no reply, so the scan ends through its quiet
    // second; the captured request shows that it did ask.
    silent.reply.copies = 0;
    LoopbackSimulator sim({silent});
    auto sink = Scan();
    EXPECT_EQ(sink->Calls(), (Calls{"started", "clear", "ended"}));
    EXPECT_EQ(sink->Table().RowCount(), 0);
    EXPECT_EQ(sim.Requests().size(), 1u);
}

TEST_F(ScanTest, TwoRepliesFromOneMacLeaveOneRowWithTheLaterData) {
    if (RunningUnderWine()) GTEST_SKIP() << kWineUdpSourceLimit;
    SimDevice first = LoopbackDevice(7, "127.0.0.50");
    first.dhcpName = "OLD";
    SimDevice later = LoopbackDevice(7, "127.0.0.40");
    later.dhcpName = "NEW";
    // The delay fixes the arrival order, while staying inside the quiet second. The later reply
    // also has the lower address, so "NEW" cannot win merely by sorting last.
    later.reply.delayMs = 300;
    LoopbackSimulator sim({first, later});
    auto sink = Scan();
    // Both replies are handed over; it is the table that merges them by MAC into one row.
    EXPECT_EQ(sink->Calls(), (Calls{"started", "clear", "add", "add", "ended"}));
    ASSERT_EQ(sink->Table().RowCount(), 1);
    EXPECT_EQ(sink->Table().CellText(0, CDeviceTable::kColumnDhcpName), "NEW");
    EXPECT_EQ(sink->Table().CellText(0, CDeviceTable::kColumnIp), "127.0.0.40");
}

TEST_F(ScanTest, JunkKeepsTheScanAliveAndIsNotListed) {
    SimDevice early = LoopbackDevice(1, "127.0.0.2");
    early.reply.junk = 1;
    // Junk at 700 ms moves the end of the scan from about 1000 ms to about 1700 ms, so the second
    // device's reply at 1300 ms still counts.
    early.reply.junkDelayMs = 700;
    SimDevice late = LoopbackDevice(2, "127.0.0.3");
    late.reply.delayMs = 1300;  // past the first quiet second, inside the junk's second
    LoopbackSimulator sim({early, late});
    auto sink = Scan();
    EXPECT_EQ(Macs(sink->Table()),
              (std::vector<std::string>{"02:00:00:00:00:01", "02:00:00:00:00:02"}));
}

TEST_F(ScanTest, ReplyMoreThanASecondAfterThePreviousDatagramIsNotSeen) {
    SimDevice late = LoopbackDevice(2, "127.0.0.3");
    // Device 1 answers at once, so the quiet second is over at about 1000 ms, well before this
    // reply.
    late.reply.delayMs = 2200;
    LoopbackSimulator sim({LoopbackDevice(1, "127.0.0.2"), late});
    auto sink = Scan();
    EXPECT_EQ(Macs(sink->Table()), (std::vector<std::string>{"02:00:00:00:00:01"}));
}

TEST_F(ScanTest, ShortRepliesCountAndAnOverLongDatagramIsSkipped) {
    if (RunningUnderWine()) GTEST_SKIP() << kWineUdpSourceLimit;
    struct Case {
        int n;
        size_t length;
        bool listed;
    };
    // 1024 bytes is the longest reply that is listed, and 1025 is one too many. 198 bytes keep the
    // name but cut off the time.
    const Case cases[] = {{1, 4, true}, {2, 198, true}, {3, 1024, true}, {4, 1025, false}};
    std::vector<SimDevice> devices;
    for (const Case& c : cases) {
        devices.push_back(LoopbackDevice(c.n, ("127.0.0." + std::to_string(10 + c.n)).c_str()));
        devices.back().reply.length = c.length;
    }
    LoopbackSimulator sim(devices);
    auto sink = Scan();
    const CDeviceTable& table = sink->Table();
    EXPECT_EQ(Macs(table), (std::vector<std::string>{"00:00:00:00:00:00", "02:00:00:00:00:02",
                                                     "02:00:00:00:00:03"}));
    // The 4-byte reply carries nothing but its tag: everything else reads as zero.
    ASSERT_EQ(table.RowCount(), 3);
    // The address cannot come from the 4 bytes of the reply, so it is taken from the datagram's
    // sender; that is also why this row with a zero MAC sorts first.
    EXPECT_EQ(table.CellText(0, CDeviceTable::kColumnIp), "127.0.0.11");
    EXPECT_EQ(table.CellText(0, CDeviceTable::kColumnVersion), "");
    EXPECT_EQ(table.CellText(1, CDeviceTable::kColumnTime), "");  // cut off before the time field
    EXPECT_EQ(table.CellText(1, CDeviceTable::kColumnDhcpName), "cam2");
}

TEST_F(ScanTest, SecondStartDuringAScanChangesNothingAndItsSettingsAreNotSent) {
    // Before the scan thread has run, and while the scan waits for its second device's reply.
    struct Case {
        const char* name;
        bool waitForFirstRow;
    };
    for (const Case& c : {Case{"before the thread runs", false}, Case{"while waiting", true}}) {
        SCOPED_TRACE(c.name);
        SimDevice late = LoopbackDevice(2, "127.0.0.3");
        // Holds the first scan open for at least 600 ms, so that the second Start falls inside it
        // in both cases.
        late.reply.delayMs = 600;
        LoopbackSimulator sim({LoopbackDevice(1, "127.0.0.2"), late});
        auto first = std::make_shared<ScanRecordingSink>();
        auto second = std::make_shared<ScanRecordingSink>();
        NetConfigBlock block{};
        // A byte that is not zero, so that settings leaking into the first scan's request would
        // fail the check for zeros from byte 24 on.
        block.mac[5] = 1;
        m_scan.Start(first);
        if (c.waitForFirstRow) {
            ASSERT_TRUE(first->WaitForCall("add"));
        }
        // The refused call must leave no trace: its sink hears nothing, not even ScanEnded, and
        // the simulator still sees a single request.
        m_scan.Start(second, &block);
        ASSERT_TRUE(first->WaitUntilEnded());
        EXPECT_EQ(first->Calls(), (Calls{"started", "clear", "add", "add", "ended"}));
        EXPECT_TRUE(second->Calls().empty());
        const auto requests = sim.Requests();
        ASSERT_EQ(requests.size(), 1u);
        ASSERT_EQ(requests[0].size(), REQUEST_SIZE);
        for (size_t i = 24; i < REQUEST_SIZE; ++i) ASSERT_EQ(requests[0][i], 0) << "byte " << i;
        // Each pass replaces the simulator and the endpoints, so no thread of this pass may still
        // be running then.
        EXPECT_TRUE(platform::CWorkerThread::WaitForAll(std::chrono::seconds(30)));
    }
}

TEST_F(ScanTest, LocalPortHeldByAnotherSocketEndsTheScanAtOnceWithAnEmptyList) {
    LoopbackSimulator sim({LoopbackDevice(1, "127.0.0.2")});
    // Port 0 lets the system pick a free port, and the holder keeps it bound until the test ends.
    platform::CSocketHandle holder(platform::CreateUdpSocket());
    ASSERT_EQ(platform::BindIPv4(holder.Get(), {0, 0}), 0);
    // Has to come after the simulator is created, whose constructor sets localPort to 0; its
    // destructor restores the former value.
    platform::g_endpoints.localPort = platform::LocalEndpoint(holder.Get()).port;
    auto sink = Scan();
    // To the list this looks like a scan that found nothing; only LastFailure tells the cause.
    EXPECT_EQ(sink->Calls(), (Calls{"started", "clear", "ended"}));
    EXPECT_EQ(sink->Table().RowCount(), 0);
    EXPECT_NE(CDiscoveryScan::LastFailure().find("bind"), std::string::npos);
    EXPECT_TRUE(sim.Requests().empty());
}

TEST_F(ScanTest, ThreadThatCannotStartLeavesTheListAndEnablesRescan) {
    LoopbackSimulator sim({LoopbackDevice(1, "127.0.0.2")});
    auto sink = std::make_shared<ScanRecordingSink>();
    // The switch acts on the whole process, so it is turned off again before any check and before
    // the next scan.
    platform::CWorkerThread::SetFailStart(true);
    testing::internal::CaptureStdout();
    m_scan.Start(sink);
    const std::string out = testing::internal::GetCapturedStdout();
    platform::CWorkerThread::SetFailStart(false);
    // The core writes nothing itself: the front end writes the line after ScanEnded.
    EXPECT_EQ(out, "");
    EXPECT_EQ(CDiscoveryScan::LastConsoleLine(), "CreateThread failed.\n");
    // No wait is needed, since Start itself reports the end when there is no thread. Without
    // "clear" the rows from an earlier scan stay in the list.
    EXPECT_EQ(sink->Calls(), (Calls{"started", "ended"}));
    EXPECT_EQ(g_scanBusy.load(), 0);
    EXPECT_NE(CDiscoveryScan::LastFailure().find("thread"), std::string::npos);
    // The flag is free again: the next scan runs.
    auto next = Scan();
    EXPECT_EQ(next->Table().RowCount(), 1);
}

TEST_F(ScanTest, ListClosedDuringAHandOverStopsTheScan) {
    std::vector<SimDevice> devices;
    for (int n = 1; n <= 4; ++n) {
        devices.push_back(LoopbackDevice(n, ("127.0.0." + std::to_string(n + 1)).c_str()));
        // Replies at 0, 200, 400 and 600 ms arrive apart, so the first hand-over is over before
        // the second device answers.
        devices.back().reply.delayMs = (n - 1) * 200;
    }
    LoopbackSimulator sim(devices);
    auto sink = std::make_shared<ScanRecordingSink>();
    // The sink runs the hook after releasing its mutex, so SetAlive can lock it. The first device
    // is already in the table by then; AddOne returns false afterwards, and that ends the scan.
    // Capturing by reference keeps the sink from owning itself through its own hook.
    sink->SetOnAdd([&sink] { sink->SetAlive(false); });  // the window closes during the add
    m_scan.Start(sink);
    ASSERT_TRUE(sink->WaitUntilEnded());
    EXPECT_EQ(sink->Calls(), (Calls{"started", "clear", "add", "ended"}));
    EXPECT_EQ(sink->Table().RowCount(), 1);
}

TEST_F(ScanTest, ListClosedBeforeTheScanBeginsSendsNothing) {
    LoopbackSimulator sim({LoopbackDevice(1, "127.0.0.2")});
    auto sink = std::make_shared<ScanRecordingSink>();
    // ScanStarted and Clear are both still called and return false; the scan then gives up before
    // sending. ScanEnded follows all the same, and a closed list is not recorded as a failure.
    sink->SetAlive(false);
    m_scan.Start(sink);
    ASSERT_TRUE(sink->WaitUntilEnded());
    EXPECT_EQ(sink->Calls(), (Calls{"started", "clear", "ended"}));
    EXPECT_TRUE(sim.Requests().empty());
    EXPECT_EQ(CDiscoveryScan::LastFailure(), "");
}

TEST_F(ScanTest, AbortEndsARunningScanWithoutFurtherRows) {
    std::vector<SimDevice> devices;
    for (int n = 1; n <= 4; ++n) {
        devices.push_back(LoopbackDevice(n, ("127.0.0." + std::to_string(n + 1)).c_str()));
        devices.back().reply.delayMs = (n - 1) * 300;
    }
    LoopbackSimulator sim(devices);
    auto sink = std::make_shared<ScanRecordingSink>();
    // The hook runs inside the hand-over, so Abort is called in the middle of an add: that row
    // stays, and the replies due at 300, 600 and 900 ms are not listed.
    sink->SetOnAdd([] { CDiscoveryScan::Abort(); });
    m_scan.Start(sink);
    ASSERT_TRUE(sink->WaitUntilEnded());
    EXPECT_EQ(sink->Calls(), (Calls{"started", "clear", "add", "ended"}));
    // Abort ends only the scan that runs: the next one lists every device.
    sink->SetOnAdd({});
    // The gaps of 300 ms are shorter than the quiet second, so a scan that is left alone reaches
    // the fourth device.
    EXPECT_EQ(Scan()->Table().RowCount(), 4);
}

TEST_F(ScanTest, ConstructingAScanClearsTheBusyFlag) {
    // Sets the flag by hand, as if a scan were running, to show that the constructor resets it and
    // not merely finds it clear.
    g_scanBusy = 1;
    CDiscoveryScan scan;
    EXPECT_EQ(g_scanBusy.load(), 0);
}

}  // namespace
