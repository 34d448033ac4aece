// The sweep of a subnet for the replies a broadcast scan lost, in network namespaces of the
// test's own: the scan runs in this process inside a namespace with one interface
// (198.18.40.1/24), kandrel-devsim in a second namespace behind a veth with its devices as local
// addresses (198.18.40.10 onwards) and, last of all, an unconfigured device (0.0.0.0). The scan's
// receive buffer is made tiny and the list holds up the hand-over of the first device of each
// broadcast round, so each round keeps only the first few replies and the rest are dropped. The
// sweep asks the subnet's silent addresses one by one and finds every configured device; the
// unconfigured one answers broadcasts only and, when it lost its reply in every round, is
// reported lost. (On a busy machine its reply sometimes slips into a later round's buffer, which
// then counts nothing as lost.) Needs root; skipped otherwise.
// The namespaces are always removed.
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "discovery/scan/discovery_scan.h"
#include "discovery/scan/scan_reach.h"
#include "discovery/scan/scan_report.h"
#include "platform/endpoints.h"
#include "platform/worker_thread.h"
#include "tests/discovery/scan_recording_sink.h"
#include "tests/support/child_process.h"

namespace {

using namespace std::chrono_literals;

constexpr int kDevices = 30;             // configured, 198.18.40.10 onwards
constexpr int kSubnetAddresses = 253;    // 198.18.40.2 to .254: the /24 less the tool's own
constexpr uint8_t kUnconfigured = 0xFE;  // its MAC's last byte

// Runs this thread (and the threads it starts) in another network namespace while it lives.
class ScopedNetns {
public:
    explicit ScopedNetns(const std::string& name) {
        m_saved = open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
        const int target = open(("/run/netns/" + name).c_str(), O_RDONLY | O_CLOEXEC);
        m_entered = m_saved >= 0 && target >= 0 && setns(target, CLONE_NEWNET) == 0;
        if (target >= 0) close(target);
    }
    ~ScopedNetns() {
        if (m_entered) {
            EXPECT_EQ(setns(m_saved, CLONE_NEWNET), 0);
        }
        if (m_saved >= 0) close(m_saved);
    }
    bool Entered() const { return m_entered; }

private:
    int m_saved = -1;
    bool m_entered = false;
};

class SweepNetnsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedEndpoints = platform::g_endpoints;
        m_savedReach = CScanReach::Current();
        if (geteuid() != 0) GTEST_SKIP() << "needs root to create network namespaces";
        const std::string id = std::to_string(getpid());
        m_tool = "ks" + id + "t";
        m_devices = "ks" + id + "d";
        if (!Ip({"netns", "add", m_tool}, false)) {
            GTEST_SKIP() << "cannot create a network namespace (no CAP_SYS_ADMIN or no ip tool)";
        }
        m_created.push_back(m_tool);
        ASSERT_TRUE(Ip({"netns", "add", m_devices}));
        m_created.push_back(m_devices);
        const std::string toolEnd = "ks" + id + "t";  // link names: at most 15 characters
        const std::string deviceEnd = "ks" + id + "d";
        ASSERT_TRUE(Ip({"link", "add", toolEnd, "netns", m_tool, "type", "veth", "peer", "name",
                        deviceEnd, "netns", m_devices}));
        std::vector<std::vector<std::string>> setup = {
            {"-n", m_tool, "addr", "add", "198.18.40.1/24", "dev", toolEnd},
            {"-n", m_tool, "link", "set", "lo", "up"},
            {"-n", m_tool, "link", "set", toolEnd, "up"},
            // The first device's address holds the subnet's route; the others are added to it.
            {"-n", m_devices, "addr", "add", "198.18.40.10/24", "dev", deviceEnd},
            {"-n", m_devices, "link", "set", "lo", "up"},
            {"-n", m_devices, "link", "set", deviceEnd, "up"},
        };
        for (int n = 2; n <= kDevices; ++n) {
            setup.push_back(
                {"-n", m_devices, "addr", "add", DeviceIp(n) + "/32", "dev", deviceEnd});
        }
        for (const auto& args : setup) ASSERT_TRUE(Ip(args));

        std::vector<std::string> argv = {
            "ip", "netns", "exec", m_devices, KANDREL_DEVSIM_PATH, "--duration", "120"};
        for (int n = 1; n <= kDevices; ++n) {
            argv.push_back("--device");
            argv.push_back(Device(n, DeviceIp(n)));
        }
        argv.push_back("--device");
        argv.push_back(Device(kUnconfigured, "0.0.0.0"));
        ASSERT_TRUE(m_sim.Start(argv));
        ASSERT_TRUE(m_sim.WaitForLine("ready port=1532", 10s).has_value()) << m_sim.Output();

        platform::g_endpoints = platform::CEndpoints{};  // the defaults: 255.255.255.255, 1532
        CScanReach reach;
        reach.rate = 500;  // the sweep's pace
        CScanReach::SetCurrent(reach);
    }

    void TearDown() override {
        EXPECT_TRUE(platform::CWorkerThread::WaitForAll(std::chrono::seconds(60)));
        CDiscoveryScan::SetReceiveRoomForTesting(0, 0);
        platform::g_endpoints = m_savedEndpoints;
        CScanReach::SetCurrent(m_savedReach);
        m_sim.Stop();
        for (const std::string& name : m_created) Ip({"netns", "del", name});
        m_created.clear();
    }

    static std::string DeviceIp(int n) { return "198.18.40." + std::to_string(9 + n); }

    static std::string Device(int n, const std::string& ip) {
        char mac[18];
        std::snprintf(mac, sizeof mac, "02:00:00:00:00:%02X", n);
        return std::string("mac=") + mac + ",ip=" + ip +
               ",netmask=255.255.255.0,version=NS,dhcp_name=dev,time=60,password=secret";
    }

    static bool Ip(std::vector<std::string> args, bool failIfRefused = true) {
        args.insert(args.begin(), "ip");
        const ProcessResult result = RunProcess(args, "", 30s);
        if (result.exitCode != 0 && failIfRefused) ADD_FAILURE() << result.err;
        return result.exitCode == 0;
    }

    // One scan in the tool's namespace; `holdUp`: the list holds up the first device's
    // hand-over. The first device leads every broadcast burst; while its hand-over waits, the
    // reader (one block at most) stops and the tiny buffer overflows behind the few it kept.
    std::shared_ptr<ScanRecordingSink> Scan(bool holdUp) {
        auto sink = std::make_shared<ScanRecordingSink>();
        ScanRecordingSink* raw = sink.get();
        if (holdUp) {
            CDiscoveryScan::SetReceiveRoomForTesting(4096, 1);
            sink->SetOnAdd([raw] {
                if (raw->LastAddedMacEnd() == 1) std::this_thread::sleep_for(400ms);
            });
        }
        ScopedNetns inside(m_tool);
        EXPECT_TRUE(inside.Entered());
        if (!inside.Entered()) return sink;
        m_scan.Start(sink);
        EXPECT_TRUE(sink->WaitUntilEnded(std::chrono::seconds(60)));
        return sink;
    }

    // The requests the simulator logged, once its count has settled.
    size_t RequestsSeen() const {
        size_t count = 0;
        for (int i = 0; i < 20; ++i) {
            const std::string out = m_sim.Output();
            size_t now = 0;
            for (size_t at = out.find("request from "); at != std::string::npos;
                 at = out.find("request from ", at + 1))
                ++now;
            if (i > 0 && now == count) break;
            count = now;
            std::this_thread::sleep_for(100ms);
        }
        return count;
    }

    static std::vector<std::string> Macs(const CDeviceTable& table) {
        std::vector<std::string> macs;
        for (int row = 0; row < table.RowCount(); ++row) {
            macs.push_back(table.CellText(row, CDeviceTable::kColumnMac));
        }
        return macs;
    }

    static std::vector<std::string> ConfiguredMacs() {
        std::vector<std::string> macs;
        for (int n = 1; n <= kDevices; ++n) {
            char mac[18];
            std::snprintf(mac, sizeof mac, "02:00:00:00:00:%02X", n);
            macs.push_back(mac);
        }
        return macs;
    }

    std::string m_tool, m_devices;
    std::vector<std::string> m_created;
    CChildProcess m_sim;
    CDiscoveryScan m_scan;
    platform::CEndpoints m_savedEndpoints;
    CScanReach m_savedReach;
};

TEST_F(SweepNetnsTest, TheSweepFindsTheConfiguredDevicesTheBroadcastLost) {
    auto sink = Scan(true);
    const ScanReport report = ScanReport::Last();
    EXPECT_EQ(CDiscoveryScan::LastFailure(), "");
    std::vector<std::string> listed = Macs(sink->Table());
    const auto unconfigured = std::find(listed.begin(), listed.end(), "02:00:00:00:00:FE");
    const bool unconfiguredLost = unconfigured == listed.end();
    if (!unconfiguredLost) listed.erase(unconfigured);
    EXPECT_EQ(listed, ConfiguredMacs());  // in IP order
    EXPECT_TRUE(report.swept);
    EXPECT_GT(report.sweepFound, 0u) << "the broadcast lost nothing";
    EXPECT_LT(report.sweepFound, static_cast<uint32_t>(kDevices)) << "the broadcast kept none";
    EXPECT_TRUE(report.notSwept.empty());
    // What is still missing after the rounds is counted: the unconfigured device or nothing.
    EXPECT_EQ(report.lostReplies, unconfiguredLost ? 1u : 0u);
    const uint64_t silentAddresses = kSubnetAddresses - (kDevices - report.sweepFound);
    if (unconfiguredLost) {
        // A lost reply the sweep never finds: every silent address is asked, once, and every
        // round goes out.
        EXPECT_EQ(report.sweepAsked, silentAddresses);
        EXPECT_EQ(report.rounds, 3);
    } else {
        // Found everything it lost: the sweep may stop early and no further round is due.
        EXPECT_LE(report.sweepAsked, silentAddresses);
    }
    // The simulator heard each broadcast and one request for each device the sweep found.
    EXPECT_EQ(RequestsSeen(), report.rounds + report.sweepFound) << m_sim.Output();
}

TEST_F(SweepNetnsTest, AScanThatLostNothingSweepsNothing) {
    auto sink = Scan(false);
    const ScanReport report = ScanReport::Last();
    EXPECT_EQ(sink->Table().RowCount(), kDevices + 1);
    EXPECT_EQ(report.rounds, 1);
    EXPECT_EQ(report.lostReplies, 0u);
    EXPECT_FALSE(report.swept);
    EXPECT_EQ(report.sweepAsked, 0u);
    EXPECT_EQ(RequestsSeen(), 1u) << m_sim.Output();
}

}  // namespace
