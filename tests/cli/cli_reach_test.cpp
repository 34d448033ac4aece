// kandrel-cli scan's reach options in-process against the simulator on loopback: address ranges
// and their rate, what the list says about where each device answered, and the notes on standard
// error. Ranges are loopback addresses only.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/scan/scan_command.h"
#include "discovery/scan/scan_reach.h"
#include "platform/worker_thread.h"
#include "tests/discovery/scan_recording_sink.h"
#include "tests/support/wine_check.h"

namespace {

// Runs the scan command over real UDP sockets on loopback and compares its exit status, list and
// error text with the requests that the simulated devices received. A test first sets up a
// LoopbackSimulator and then calls the fixture's Scan, which adds the simulator's endpoints to the
// test's own arguments and returns a CommandRun. The reach of a scan is state shared by the whole
// process, so the fixture saves it before a test and puts it back afterwards.
struct CommandRun {
    int status;
    std::string out;
    std::string err;
};

class CliReachTest : public ::testing::Test {
protected:
    void SetUp() override { m_saved = CScanReach::Current(); }
    void TearDown() override {
        // Waiting comes before restoring: a worker thread that is still running could otherwise
        // meet a reach that changes under it. The bound turns a thread that hangs into a failed
        // test.
        EXPECT_TRUE(platform::CWorkerThread::WaitForAll(std::chrono::seconds(30)));
        CScanReach::SetCurrent(m_saved);
    }

    static CommandRun Scan(std::vector<std::string> args) {
        args.insert(args.end(), {"--port", std::to_string(platform::g_endpoints.devicePort),
                                 "--local-port", "0", "--broadcast", "127.255.255.255"});
        std::ostringstream out, err;
        const int status = RunScanCommand(args, out, err);
        return {status, out.str(), err.str()};
    }

    CScanReach m_saved;
};

TEST_F(CliReachTest, BadRangesAndRatesAreUsageErrorsAndSendNothing) {
    LoopbackSimulator sim({LoopbackDevice(1, "127.0.0.3")});
    // The size is judged on the sum of all ranges: a /16 alone (65,534 without network and
    // broadcast address) gets as far as the time check, but with the 6 of a /29 it is too large.
    // The time is rounded up: 65534 / 218 is 300.6, so 301 s against a bound of 300, while a rate
    // of 219 would stay below it.
    const std::vector<std::vector<std::string>> cases = {
        {"--range", "127.0.0.0/15"},                             // 131,070 addresses
        {"--range", "127.0.0.0-127.1.0.0"},                      // 65,537
        {"--range", "127.0.0.0/16", "--range", "127.1.0.0/29"},  // 65,534 + 6
        {"--range", "127.0.0.9-127.0.0.1"},
        {"--range", "127.0.0.1"},
        {"--range", "127.0.0.0/24", "--rate", "0"},
        {"--range", "127.0.0.0/24", "--rate", "fast"},
        {"--interface", ""},
        {"--range", "127.0.0.0/16", "--rate", "1"},    // 18 hours: past the listening bound
        {"--range", "127.0.0.0/16", "--rate", "218"},  // 301 s
    };
    for (const auto& args : cases) {
        const CommandRun run = Scan(args);
        EXPECT_EQ(run.status, 2) << args[1];
        // One line end means one line of explanation, with no usage text after it.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_TRUE(run.out.empty()) << args[1];
    }
    // Checked once for all cases: a single request sent by one of them would show up here.
    EXPECT_TRUE(sim.Requests().empty());
    const CommandRun slow = Scan({"--range", "127.0.0.0/16", "--rate", "1"});
    EXPECT_EQ(slow.err,
              "kandrel-cli scan: asking 65534 addresses at 1 per second takes 65534 s, longer than "
              "a scan may listen (300 s); raise --rate or ask fewer addresses\n");
}

TEST_F(CliReachTest, ARangeSearchListsTheDevicesThereWithWhereTheyAnswered) {
    if (RunningUnderWine()) GTEST_SKIP() << kWineUdpSourceLimit;
    LoopbackSimulator sim({LoopbackDevice(1, "127.0.0.10"), LoopbackDevice(2, "127.0.0.11"),
                           LoopbackDevice(3, "127.0.0.12"), LoopbackDevice(4, "127.0.0.12"),
                           LoopbackDevice(5, "127.0.0.40")});
    const CommandRun run =
        Scan({"--range", "127.0.0.10-127.0.0.12", "--rate", "200", "--format", "json"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const auto json = nlohmann::ordered_json::parse(run.out);  // keeps the printed key order
    // Stops here if the size is wrong, since the loop below reads four entries.
    ASSERT_EQ(json.size(), 4u);
    struct Row {
        const char* mac;
        const char* ip;
        bool conflict;
    };
    const Row rows[] = {{"02:00:00:00:00:01", "127.0.0.10", false},
                        {"02:00:00:00:00:02", "127.0.0.11", false},
                        {"02:00:00:00:00:03", "127.0.0.12", true},
                        {"02:00:00:00:00:04", "127.0.0.12", true}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(json[i]["mac"], rows[i].mac) << i;
        EXPECT_EQ(json[i]["ip"], rows[i].ip) << i;
        EXPECT_EQ(json[i]["interface"], "lo") << i;
        EXPECT_EQ(json[i]["in_subnet"], true) << i;
        EXPECT_EQ(json[i]["ip_conflict"], rows[i].conflict) << i;
    }
    // Where the device answered closes the record.
    std::vector<std::string> keys;
    for (const auto& item : json[0].items()) keys.push_back(item.key());
    ASSERT_EQ(keys.size(), 13u);
    EXPECT_EQ(std::vector<std::string>(keys.end() - 3, keys.end()),
              (std::vector<std::string>{"interface", "in_subnet", "ip_conflict"}));
    // Scan passes --broadcast as well, so this also shows that a range takes the place of the
    // broadcast.
    EXPECT_EQ(sim.Requests().size(), 3u);  // one request per address, no broadcast
}

TEST_F(CliReachTest, AScanThatFindsNothingSaysWhyItMayBeOnStandardError) {
    SimDevice silent = LoopbackDevice(1, "127.0.0.3");
    // The device gets the request but sends no copy of its reply.
    silent.reply.copies = 0;
    LoopbackSimulator sim({silent});
    const CommandRun run = Scan({"--format", "csv"});
    // Finding nothing is not a failure. The CSV header is still printed, and the hint stays out of
    // the output that a script would read.
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "mac,ip,unconfigured,dhcp_name,netmask,gateway,version,time,status,status_code,"
              "interface,in_subnet,ip_conflict\r\n");
    EXPECT_NE(run.err.find("No device answered."), std::string::npos) << run.err;
    // The hint names the ports of this run: the devices' one and, with --local-port 0, no fixed
    // port for the replies.
    EXPECT_NE(run.err.find("listen on UDP port " +
                           std::to_string(platform::g_endpoints.devicePort) + ","),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("firewall blocks replies to this tool's port."), std::string::npos)
        << run.err;

    // A scan that lists a device says nothing more.
    LoopbackSimulator other({LoopbackDevice(2, "127.0.0.4")});
    const CommandRun found = Scan({});
    EXPECT_EQ(found.status, 0);
    EXPECT_EQ(found.err, "");
}

}  // namespace
