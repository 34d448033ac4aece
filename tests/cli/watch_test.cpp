// kandrel-cli watch: what counts as a change between scans (new, gone after two misses,
// changed with the old values, never the clock), and the command in-process against the
// loopback simulator, as text and as one JSON object per line.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/scan/watch_command.h"
#include "cli/scan/watch_diff.h"
#include "devsim/sim_device_set.h"
#include "discovery/model/device_schema.h"
#include "platform/interrupt_flag.h"
#include "platform/socket_api.h"
#include "platform/worker_thread.h"
#include "tests/discovery/scan_recording_sink.h"
#include "tests/support/reply_builder.h"
#include "tests/support/wine_check.h"

namespace {

// Turns a dotted address into the number the device classes take. A malformed text fails the test
// and is named in the message.
uint32_t Ip(const char* text) {
    uint32_t address = 0;
    EXPECT_TRUE(platform::ParseIPv4(text, &address)) << text;
    return address;
}

// One device as a single scan sees it. The time has a default so that steps which are not about
// the clock can leave it out.
struct Seen {
    uint8_t last;
    const char* ip;
    const char* version;
    const char* time = "60";
};

// Builds the table a scan would give, without a network: each entry is encoded as a reply and then
// read by CDeviceInfo, so the records compared come from parsed reply bytes.
std::unique_ptr<CDeviceTable> Scan(const std::vector<Seen>& devices) {
    auto table = std::make_unique<CDeviceTable>();
    for (const Seen& seen : devices) {
        const auto buffer = ReplyBuilder()
                                .Mac({0x02, 0, 0, 0, 0, seen.last})
                                .Version(seen.version)
                                .Time(seen.time)
                                .Buffer();
        table->AddDevice(std::make_unique<CDeviceInfo>(Ip(seen.ip), buffer.data(), buffer.size()));
    }
    return table;
}

// "kind MAC [old keys]" per event.
std::vector<std::string> Describe(const std::vector<CWatchDiff::Event>& events) {
    // Flattens the events to text so that a step can be compared with plain strings. The old keys
    // are appended where an event has old values, as in "changed 02:00:00:00:00:01 ip version".
    std::vector<std::string> lines;
    for (const auto& event : events) {
        std::string line = event.kind + " " + event.record["mac"].get<std::string>();
        if (event.old.is_object()) {
            for (const auto& item : event.old.items()) line += " " + item.key();
        }
        lines.push_back(line);
    }
    return lines;
}

TEST(WatchDiffTest, NewGoneAfterTwoMissesAndChangedWithOldValues) {
    // One object lives through all the steps, so each step builds on the scans before it and their
    // order matters.
    CWatchDiff diff;
    struct Step {
        const char* name;
        std::vector<Seen> scan;
        std::vector<std::string> events;
    };
    // Device 2 is missed in step 3 and returns in step 4, which must reset its count: otherwise
    // the single miss in step 6 would be its second and report it gone too early. It is missed
    // again in step 7, now twice in a row, and reported gone ahead of the new device. Step 2
    // changes just the time of device 1, from 60 to 120, and gives no event.
    const Step steps[] = {
        {"first scan: all new",
         {{1, "10.0.0.1", "V1"}, {2, "10.0.0.2", "V1"}},
         {"new 02:00:00:00:00:01", "new 02:00:00:00:00:02"}},
        {"nothing changed but the clock",
         {{1, "10.0.0.1", "V1", "120"}, {2, "10.0.0.2", "V1"}},
         {}},
        {"one missed once: not gone yet", {{1, "10.0.0.1", "V1"}}, {}},
        {"back again: no event", {{1, "10.0.0.1", "V1"}, {2, "10.0.0.2", "V1"}}, {}},
        {"address and version changed",
         {{1, "10.0.0.9", "V2"}, {2, "10.0.0.2", "V1"}},
         {"changed 02:00:00:00:00:01 ip version"}},
        {"missed once", {{1, "10.0.0.9", "V2"}}, {}},
        {"missed twice: gone, and a new one",
         {{1, "10.0.0.9", "V2"}, {3, "10.0.0.3", "V1"}},
         {"gone 02:00:00:00:00:02", "new 02:00:00:00:00:03"}},
        {"a gone device that returns is new",
         {{1, "10.0.0.9", "V2"}, {2, "10.0.0.2", "V1"}, {3, "10.0.0.3", "V1"}},
         {"new 02:00:00:00:00:02"}},
    };
    for (const Step& step : steps) {
        // The table is destroyed at the end of this statement, so the events and the state kept
        // for the next step must not point into it.
        const auto events = diff.Update(*Scan(step.scan));
        EXPECT_EQ(Describe(events), step.events) << step.name;
        for (const auto& event : events) {
            if (event.kind != "changed") continue;
            // These fixed values fit because a single step in the table gives a change. Another
            // such step would need expectations of its own.
            EXPECT_EQ(event.old["ip"], "10.0.0.1") << step.name;
            EXPECT_EQ(event.old["version"], "V1") << step.name;
            EXPECT_EQ(event.record["ip"], "10.0.0.9") << step.name;
        }
    }
}

class WatchCommandTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The interrupt flag is shared by the whole process; left raised, it would end the watch
        // of the next test as well.
        platform::CInterruptFlag::Clear();
        EXPECT_TRUE(platform::CWorkerThread::WaitForAll(std::chrono::seconds(30)));
    }
    // The fixed options point the command at the loopback simulator and set the interval to 1, so
    // that a test with several scans stays short.
    static std::vector<std::string> Args(std::vector<std::string> more) {
        std::vector<std::string> args = {
            "--broadcast",  "127.255.255.255",
            "--port",       std::to_string(platform::g_endpoints.devicePort),
            "--local-port", "0",
            "--every",      "1"};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
};

TEST_F(WatchCommandTest, JsonPrintsOneObjectPerChange) {
    // Each device answers from its own loopback address, which Wine cannot send from.
    if (RunningUnderWine()) GTEST_SKIP() << kWineUdpSourceLimit;
    LoopbackSimulator sim({LoopbackDevice(1, "127.0.0.31"), LoopbackDevice(2, "127.0.0.32")});
    std::ostringstream out, err;
    const uint8_t mac[6] = {0x02, 0, 0, 0, 0, 1};
    // The callback receives the number of scans done and ends the watch by returning true. After
    // the first scan it moves device 1 and adds device 3, so the second scan has both to report;
    // the third has nothing new and would expose a repeated event.
    const int status = RunWatchCommand(Args({"--format", "json"}), out, err, [&](int scans) {
        if (scans == 1) {
            sim.Devices().Configure(mac, "secret", Ip("127.0.0.41"), Ip("255.0.0.0"),
                                    Ip("127.0.0.1"));
            sim.Devices().Add(LoopbackDevice(3, "127.0.0.33"));
        }
        return scans == 3;
    });
    EXPECT_EQ(status, 0) << err.str();
    std::vector<nlohmann::ordered_json> events;
    std::istringstream lines(out.str());
    // Each line must parse on its own: an object spread over several lines would throw here.
    for (std::string line; std::getline(lines, line);)
        events.push_back(nlohmann::ordered_json::parse(line));
    // Two new devices in the first scan, then one change and one new device in the second, and
    // none in the third.
    ASSERT_EQ(events.size(), 4u) << out.str();
    EXPECT_EQ(events[0]["event"], "new");
    EXPECT_EQ(events[1]["event"], "new");
    // The event, then the record's keys in order, then the old values of a change.
    std::vector<std::string> keys;
    // Read through ordered_json, so the order checked is the printed one.
    for (const auto& item : events[2].items()) keys.push_back(item.key());
    std::vector<std::string> expected = {"event"};
    expected.insert(expected.end(), CDeviceSchema::kKeys.begin(), CDeviceSchema::kKeys.end());
    expected.push_back("old");
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(events[2]["event"], "changed");
    EXPECT_EQ(events[2]["mac"], "02:00:00:00:00:01");
    EXPECT_EQ(events[2]["ip"], "127.0.0.41");
    // The old values hold just what differs. Netmask and gateway were configured too, but to the
    // values the device already had, so they do not appear.
    EXPECT_EQ(events[2]["old"], nlohmann::ordered_json({{"ip", "127.0.0.31"}}));
    EXPECT_EQ(events[3]["event"], "new");
    EXPECT_EQ(events[3]["mac"], "02:00:00:00:00:03");
}

TEST_F(WatchCommandTest, TextLinesAndCtrlCEndsWithZero) {
    // Each device answers from its own loopback address, which Wine cannot send from.
    if (RunningUnderWine()) GTEST_SKIP() << kWineUdpSourceLimit;
    LoopbackSimulator sim({LoopbackDevice(1, "127.0.0.31")});
    std::ostringstream out, err;
    // The callback returns false and so never asks for an end; the raised flag alone stops the
    // watch, and that counts as success with status 0.
    const int status = RunWatchCommand(Args({}), out, err, [](int) {
        platform::CInterruptFlag::Raise();  // as Ctrl-C does
        return false;
    });
    EXPECT_EQ(status, 0) << err.str();
    EXPECT_EQ(err.str(), "");
    const std::string text = out.str();
    // "2026-12-16T22:30:01Z  new     02:00:00:00:00:01  127.0.0.31  cam1  V1.0"
    ASSERT_GT(text.size(), 22u) << text;
    EXPECT_EQ(text[10], 'T');
    // The time stamp takes the first 20 characters and varies from run to run, so the comparison
    // starts after it. It covers the rest of the output and so also shows that one line was
    // printed.
    EXPECT_EQ(text.substr(20), "  new     02:00:00:00:00:01  127.0.0.31  cam1  V1.0\n");
}

TEST_F(WatchCommandTest, UsageErrors) {
    // The arguments go in without the loopback options, since each call must fail while they are
    // being parsed. An interval of 0 is refused like one that is no number, and csv, which the
    // scan command accepts, is no format for watch.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--every", "0"},
                                                 {"--every", "x"},
                                                 {"--format", "csv"},
                                                 {"extra"}}) {
        std::ostringstream out, err;
        EXPECT_EQ(RunWatchCommand(args, out, err), 2) << args.front();
        const std::string text = err.str();
        // One line feed means one line of explanation, as with the scan command's usage errors.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    }
}

}  // namespace
