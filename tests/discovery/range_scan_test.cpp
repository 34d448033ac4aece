// The scan's reach on loopback: an address-range search asks each address by unicast and lists
// only the devices there, every reply notes the interface it arrived on, named interfaces that
// cannot broadcast fail the scan, and the report says what the scan did.
#include <net/if.h>

#include <gtest/gtest.h>

#include <string>

#include "discovery/scan/discovery_scan.h"
#include "discovery/scan/request_sender.h"
#include "discovery/scan/scan_reach.h"
#include "discovery/scan/scan_report.h"
#include "platform/socket_api.h"
#include "platform/worker_thread.h"
#include "tests/discovery/scan_recording_sink.h"

namespace {

// Runs real scans under a reach chosen by the test. The current reach belongs to CScanReach, not
// to the scan object, so each test saves it first and puts it back afterwards; otherwise the
// ranges of one test would steer the scans of the next.
class RangeScanTest : public ::testing::Test {
protected:
    void SetUp() override { m_saved = CScanReach::Current(); }
    void TearDown() override {
        // The order matters here: the workers must have finished before the busy count can be
        // expected to be zero, and before the saved reach replaces the one their scan was started
        // under.
        EXPECT_TRUE(platform::CWorkerThread::WaitForAll(std::chrono::seconds(30)));
        EXPECT_EQ(g_scanBusy.load(), 0);
        CScanReach::SetCurrent(m_saved);
    }

    // Installs the reach before Start, because the scan is given only the sink and has to find its
    // reach through CScanReach. The call then blocks until the sink reports the end, so the table
    // it returns can be read without racing the scan. The reach stays installed until the next
    // call or TearDown.
    std::shared_ptr<ScanRecordingSink> Scan(const CScanReach& reach) {
        CScanReach::SetCurrent(reach);
        auto sink = std::make_shared<ScanRecordingSink>();
        m_scan.Start(sink);
        EXPECT_TRUE(sink->WaitUntilEnded(std::chrono::seconds(60)));
        return sink;
    }

    // Builds a reach from range texts in the form AddRange parses. A text that is refused fails
    // the test with the parser's message, but the loop goes on, so the reach then holds just the
    // ranges that were accepted.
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

// Gives the addresses in row order. The table keeps its rows sorted by IP, so the lists compared
// with this must be written in ascending order, whatever order the replies came in.
std::vector<std::string> Ips(const CDeviceTable& table) {
    std::vector<std::string> ips;
    for (int row = 0; row < table.RowCount(); ++row) {
        ips.push_back(table.CellText(row, CDeviceTable::kColumnIp));
    }
    return ips;
}

TEST_F(RangeScanTest, ARangeSearchListsOnlyTheDevicesItAsks) {
    // One simulator serves all the cases below, so the devices outside a case's ranges are present
    // and able to answer; that they stay unlisted is what shows the search kept to its ranges.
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
    // The simulator's request list keeps growing from case to case, so each case is judged by the
    // difference. After the first case the list holds 2 and after the second 5, which counts as 3
    // for the second.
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
        // Silent addresses alone do not bring on another round: .49 and the whole /29 stay
        // unanswered, yet with no reply lost one round is enough.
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
    // The expected name is looked up from the index the table noted, so the test does not depend
    // on what the system calls its loopback interface. It also shows that index and name belong
    // together.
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
    // Two devices are listed from a single request, so both answered the same send; a range search
    // would have needed one request for each address.
    EXPECT_EQ(sim.Requests().size(), 1u);
}

TEST_F(RangeScanTest, NamedInterfacesThatCannotBroadcastFailTheScan) {
    LoopbackSimulator sim({LoopbackDevice(1, "127.0.0.10")});
    struct Case {
        const char* name;
        std::string interface;
    };
    char loopback[IF_NAMESIZE] = {};
    // Index 1 is taken to be the loopback interface, and the system is asked for its name.
    ASSERT_NE(if_indextoname(1, loopback), nullptr);
    // The two cases fail for different reasons, one interface being there but unable to broadcast
    // and the other not existing, yet both must give the same message with the interface's name in
    // it.
    const Case cases[] = {{"loopback", loopback}, {"missing", "kq-none0"}};
    for (const Case& c : cases) {
        CScanReach reach;
        reach.interfaces = {c.interface};
        // A scan that fails must still end its sink, since Scan waits for that before it returns.
        auto sink = Scan(reach);
        EXPECT_EQ(sink->Table().RowCount(), 0) << c.name;
        EXPECT_EQ(CDiscoveryScan::LastFailure(),
                  "no interface '" + c.interface + "' that is up and can broadcast")
            << c.name;
    }
    // Checked after both cases: the failure has to come before anything is sent, with no fallback
    // to another interface.
    EXPECT_TRUE(sim.Requests().empty());
}

// A later round of a range search asks only the addresses that have not answered, so a round
// repeated after lost replies costs what was lost, not the whole range again.
TEST(RangeRoundsTest, ALaterRoundAsksOnlyTheAddressesThatHaveNotAnswered) {
    const uint32_t first = 0x7F00000Au;  // 127.0.0.10
    std::vector<platform::SOCKET> devices;
    uint16_t port = 0;
    for (uint32_t i = 0; i < 3; ++i) {
        const platform::SOCKET s = platform::CreateUdpSocket();
        ASSERT_NE(s, platform::kInvalidSocket);
        devices.push_back(s);
        // The first bind passes port 0 and lets the system choose; the other two reuse that port
        // on their own addresses. They must share it because the sender has a single devicePort
        // for the addresses it asks.
        ASSERT_EQ(platform::BindIPv4(s, {first + i, port}), 0) << i;
        port = platform::LocalEndpoint(s).port;
    }
    // How many requests each device address has waiting, taking them off the sockets.
    auto received = [&] {
        std::vector<int> counts;
        for (platform::SOCKET s : devices) {
            int count = 0;
            uint8_t buffer[64];
            platform::Ipv4Endpoint from;
            // Reads until a wait brings nothing, so a count of 0 is a real silence and not a
            // request still on its way. Emptying the sockets also keeps the first round's requests
            // out of the second count.
            while (platform::WaitReadable(s, 0, 300000) == 1 &&
                   platform::ReceiveFrom(s, buffer, sizeof buffer, &from) > 0)
                ++count;
            counts.push_back(count);
        }
        return counts;
    };
    const platform::SOCKET scanner = platform::CreateUdpSocket();
    ASSERT_EQ(platform::BindIPv4(scanner, {0x7F000001u, 0}), 0);
    platform::CEndpoints endpoints;
    endpoints.broadcast = 0x7FFFFFFFu;
    endpoints.devicePort = port;
    CScanReach reach;
    std::string error;
    ASSERT_TRUE(reach.AddRange("127.0.0.10-127.0.0.12", &error)) << error;
    reach.rate = 5000;
    CRequestSender sender(scanner, endpoints, reach);
    ASSERT_TRUE(sender.Prepare()) << sender.Failure();
    const uint8_t request[8] = {'r', 'e', 'q', 'u', 'e', 's', 't', 0};
    ASSERT_TRUE(sender.SendRound(request, sizeof request, nullptr, nullptr));
    EXPECT_EQ(received(), (std::vector<int>{1, 1, 1}));
    sender.NoteAnswered(first + 1);
    ASSERT_TRUE(sender.SendRound(request, sizeof request, nullptr, nullptr));
    EXPECT_EQ(received(), (std::vector<int>{1, 0, 1}));
    for (platform::SOCKET s : devices) platform::CloseSocket(s);
    platform::CloseSocket(scanner);
}

// A range never becomes a broadcast: loopback's subnet broadcast (127.255.255.255) is not
// asked, and only the addresses of the ranges count as answers.
TEST_F(RangeScanTest, ARangeSkipsBroadcastAddressesAndHearsOnlyWhatItAsked) {
    LoopbackSimulator sim({LoopbackDevice(1, "127.255.255.254")});
    auto sink = Scan(Ranges({"127.255.255.253-127.255.255.255"}));
    EXPECT_EQ(Ips(sink->Table()), std::vector<std::string>{"127.255.255.254"});
    EXPECT_EQ(sim.Requests().size(), 2u);  // .253 and .254, not the broadcast .255

    platform::SOCKET s = platform::CreateUdpSocket();
    ASSERT_NE(s, platform::kInvalidSocket);
    CRequestSender sender(s, platform::g_endpoints, Ranges({"127.0.0.8/29", "10.1.2.3/32"}));
    ASSERT_TRUE(sender.Prepare()) << sender.Failure();
    const struct {
        const char* address;
        bool asked;
    } cases[] = {{"127.0.0.9", true},        {"127.0.0.14", true},      {"127.0.0.15", false},
                 {"127.0.0.7", false},       {"10.1.2.3", true},        {"10.1.2.4", false},
                 {"255.255.255.255", false}, {"127.255.255.255", false}};
    // The addresses probe both edges of the ranges, such as .14 inside against .15 and .7 outside,
    // and the two broadcast addresses, which must not count as asked.
    for (const auto& c : cases) {
        uint32_t address = 0;
        ASSERT_TRUE(platform::ParseIPv4(c.address, &address));
        EXPECT_EQ(sender.WasAsked(address), c.asked) << c.address;
    }
    platform::CloseSocket(s);
}

}  // namespace
