// The scan's reach on loopback: an address-range search asks each address by unicast and lists
// only the devices there, every reply notes the interface it arrived on, named interfaces that
// cannot broadcast fail the scan, and the report says what the scan did.
#include <net/if.h>

#include <gtest/gtest.h>

#include <string>

#include "discovery/discovery_scan.h"
#include "discovery/scan_reach.h"
#include "discovery/scan_report.h"
#include "platform/worker_thread.h"
#include "tests/discovery/scan_recording_sink.h"

namespace {

class RangeScanTest : public ::testing::Test {
protected:
    void SetUp() override { m_saved = CScanReach::Current(); }
    void TearDown() override {
        EXPECT_TRUE(platform::CWorkerThread::WaitForAll(std::chrono::seconds(30)));
        EXPECT_EQ(g_scanBusy.load(), 0);
        CScanReach::SetCurrent(m_saved);
    }

    std::shared_ptr<ScanRecordingSink> Scan(const CScanReach& reach) {
        CScanReach::SetCurrent(reach);
        auto sink = std::make_shared<ScanRecordingSink>();
        m_scan.Start(sink);
        EXPECT_TRUE(sink->WaitUntilEnded(std::chrono::seconds(60)));
        return sink;
    }

    static CScanReach Ranges(const std::vector<std::string>& texts, int rate = 5000) {
        CScanReach reach;
        std::string error;
        for (const std::string& text : texts) EXPECT_TRUE(reach.AddRange(text, &error)) << error;
        reach.rate = rate;
        return reach;
    }

    CDiscoveryScan m_scan;
    CScanReach m_saved;
};

std::vector<std::string> Ips(const CDeviceTable& table) {
    std::vector<std::string> ips;
    for (int row = 0; row < table.RowCount(); ++row) {
        ips.push_back(table.CellText(row, CDeviceTable::kColumnIp));
    }
    return ips;
}

TEST_F(RangeScanTest, ARangeSearchListsOnlyTheDevicesItAsks) {
    LoopbackSimulator sim({LoopbackDevice(1, "127.0.0.10"), LoopbackDevice(2, "127.0.0.11"),
                           LoopbackDevice(3, "127.0.0.12"), LoopbackDevice(4, "127.0.0.50")});
    struct Case {
        const char* name;
        std::vector<std::string> ranges;
        std::vector<std::string> listed;
        size_t requests;
    };
    const Case cases[] = {
        {"a span", {"127.0.0.10-127.0.0.11"}, {"127.0.0.10", "127.0.0.11"}, 2},
        {"two ranges", {"127.0.0.12/32", "127.0.0.48/30"}, {"127.0.0.12", "127.0.0.50"}, 3},
        {"a subnet without devices", {"127.0.3.0/29"}, {}, 6},
    };
    size_t requestsBefore = 0;
    for (const Case& c : cases) {
        auto sink = Scan(Ranges(c.ranges));
        EXPECT_EQ(CDiscoveryScan::LastFailure(), "") << c.name;
        EXPECT_EQ(Ips(sink->Table()), c.listed) << c.name;
        // One plain request per address, and only the addressed device answered.
        const auto requests = sim.Requests();
        EXPECT_EQ(requests.size() - requestsBefore, c.requests) << c.name;
        requestsBefore = requests.size();
        const ScanReport report = ScanReport::Last();
        EXPECT_TRUE(report.rangeSearch) << c.name;
        EXPECT_EQ(report.rounds, 1) << c.name;
        EXPECT_EQ(report.lostReplies, 0u) << c.name;
    }
}

TEST_F(RangeScanTest, RepliesNoteTheInterfaceTheyArrivedOn) {
    LoopbackSimulator sim({LoopbackDevice(1, "127.0.0.10"), LoopbackDevice(2, "127.0.0.11")});
    auto sink = Scan(CScanReach{});  // the override address: sent exactly as before
    const CDeviceTable& table = sink->Table();
    ASSERT_EQ(table.RowCount(), 2);
    char name[IF_NAMESIZE] = {};
    ASSERT_NE(if_indextoname(table.Origin(0).interfaceIndex, name), nullptr);
    for (int row = 0; row < 2; ++row) {
        EXPECT_EQ(table.Origin(row).interfaceName, name) << row;
        EXPECT_TRUE(table.Origin(row).inSubnet) << row;  // 127.0.0.0/8
        EXPECT_FALSE(table.HasIpConflict(row)) << row;
    }
    const ScanReport report = ScanReport::Last();
    EXPECT_FALSE(report.rangeSearch);
    EXPECT_TRUE(report.interfaces.empty());  // one send, the route's choice
    EXPECT_EQ(report.rounds, 1);
    EXPECT_EQ(sim.Requests().size(), 1u);
}

TEST_F(RangeScanTest, NamedInterfacesThatCannotBroadcastFailTheScan) {
    LoopbackSimulator sim({LoopbackDevice(1, "127.0.0.10")});
    struct Case {
        const char* name;
        std::string interface;
    };
    char loopback[IF_NAMESIZE] = {};
    ASSERT_NE(if_indextoname(1, loopback), nullptr);
    const Case cases[] = {{"loopback", loopback}, {"missing", "kq-none0"}};
    for (const Case& c : cases) {
        CScanReach reach;
        reach.interfaces = {c.interface};
        auto sink = Scan(reach);
        EXPECT_EQ(sink->Table().RowCount(), 0) << c.name;
        EXPECT_EQ(CDiscoveryScan::LastFailure(),
                  "no interface '" + c.interface + "' that is up and can broadcast")
            << c.name;
    }
    EXPECT_TRUE(sim.Requests().empty());
}

}  // namespace
