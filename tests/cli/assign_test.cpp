// kandrel-cli assign in-process against the simulator on loopback. Loopback addresses fail the
// settings check, so the runs that configure send them with --force.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/configure/assign_command.h"
#include "platform/address_text.h"
#include "platform/socket_api.h"
#include "platform/worker_thread.h"
#include "tests/discovery/scan_recording_sink.h"
#include "tests/support/wine_check.h"

namespace {

// In these tests the status is 0 when all was done, 1 when a device failed or none was there to
// configure, and 2 when the command line, the file or the plan was refused.
struct AssignResult {
    int status;
    std::string out;
    std::string err;
};

// Runs assign with the simulator's endpoints after `args`.
AssignResult Assign(std::vector<std::string> args, const std::string& password = "secret\n") {
    // The port is read at each call, so the simulator has to be created before. Local port 0 lets
    // the system pick a free one.
    for (const std::string& word :
         {std::string("--broadcast"), std::string("127.255.255.255"), std::string("--port"),
          std::to_string(platform::g_endpoints.devicePort), std::string("--local-port"),
          std::string("0")}) {
        args.push_back(word);
    }
    std::istringstream in(password);
    std::ostringstream out, err;
    // With false the run counts as not on a terminal, so no password prompt gets into the texts
    // that the tests compare whole.
    const int status = RunAssignCommand(args, in, false, out, err);
    return {status, out.str(), err.str()};
}

uint32_t Ip(const char* text) {
    uint32_t address = 0;
    EXPECT_TRUE(platform::ParseIPv4(text, &address)) << text;
    return address;
}

// The MAC texts of the configure requests the simulator received, in order ("" for a plain one).
std::vector<std::string> ConfigureMacs(const LoopbackSimulator& sim) {
    std::vector<std::string> macs;
    for (const auto& request : sim.Requests()) {
        // Built from the iterators, so a zero byte in a request would not cut the text short.
        const std::string text(request.begin(), request.end());
        // A configure request carries the MAC with dots. The prefix has 15 characters and the last
        // byte 2 more, hence 17 below; a MAC that begins otherwise would come out as "", like a
        // plain scan.
        const size_t at = text.find("02.00.00.00.00.");
        macs.push_back(at == std::string::npos ? "" : text.substr(at, 17));
    }
    return macs;
}

std::vector<SimDevice> Unconfigured(int count) {
    std::vector<SimDevice> devices;
    for (int n = 1; n <= count; ++n) devices.push_back(LoopbackDevice(n, "127.0.0.1"));
    return devices;
}

// The order at the end of a test matters: the simulator is a local of the test body and goes
// first, TearDown then waits for the workers, and the destructor removes the plan file last.
class AssignTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (RunningUnderWine()) GTEST_SKIP() << kWineUdpSourceLimit;
    }
    void TearDown() override {
        EXPECT_TRUE(platform::CWorkerThread::WaitForAll(std::chrono::seconds(30)));
    }
    // Makes the folder on first use, so a test that writes no file leaves m_dir empty and the
    // destructor has nothing to remove. A second file of the same name replaces the first.
    std::filesystem::path TempFile(const std::string& name, const std::string& text) {
        m_dir =
            std::filesystem::temp_directory_path() /
            ("kandrel-assign-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
        std::filesystem::create_directories(m_dir);
        // Binary mode passes \r\n and \n through unchanged, which the CSV tests rely on; the
        // temporary stream closes the file before the path is returned.
        std::ofstream(m_dir / name, std::ios::binary) << text;
        return m_dir / name;
    }
    // Runs assign --from a plan file with this text, --force.
    AssignResult FromCsv(const std::string& text) {
        // Kept in a member because the expected error text of a bad file quotes this path.
        m_plan = TempFile("plan.csv", text).string();
        return Assign({"--from", m_plan, "--force"});
    }
    ~AssignTest() override {
        if (!m_dir.empty()) std::filesystem::remove_all(m_dir);
    }

    std::filesystem::path m_dir;
    std::string m_plan;
};

TEST_F(AssignTest, FiveUnconfiguredDevicesOneWithAnotherPassword) {
    std::vector<SimDevice> devices = Unconfigured(5);
    // Index 2 is the device whose MAC ends in 03; the password that Assign sends by default is
    // wrong for it alone.
    devices[2].password = "other";
    devices.push_back(LoopbackDevice(9, "127.0.0.9"));  // configured already: left alone
    LoopbackSimulator sim(devices);
    const AssignResult run = Assign({"--unconfigured", "--first-ip", "127.0.0.50", "--netmask",
                                     "255.0.0.0", "--gateway", "127.0.0.1", "--force"});
    EXPECT_EQ(run.status, 1) << run.err;
    // Addresses go up by one per device in MAC order, from 50 to 54. The refused device keeps its
    // place in the plan, so the one after it still gets 53 and not 52.
    EXPECT_EQ(run.out,
              "MAC Address        Old Address  New Address  Netmask    Gateway\n"
              "02:00:00:00:00:01  127.0.0.1    127.0.0.50   255.0.0.0  127.0.0.1\n"
              "02:00:00:00:00:02  127.0.0.1    127.0.0.51   255.0.0.0  127.0.0.1\n"
              "02:00:00:00:00:03  127.0.0.1    127.0.0.52   255.0.0.0  127.0.0.1\n"
              "02:00:00:00:00:04  127.0.0.1    127.0.0.53   255.0.0.0  127.0.0.1\n"
              "02:00:00:00:00:05  127.0.0.1    127.0.0.54   255.0.0.0  127.0.0.1\n"
              "\n"
              "MAC Address        Old Address  New Address  Result\n"
              "02:00:00:00:00:01  127.0.0.1    127.0.0.50   OK\n"
              "02:00:00:00:00:02  127.0.0.1    127.0.0.51   OK\n"
              "02:00:00:00:00:03  127.0.0.1    127.0.0.52   Wrong Password\n"
              "02:00:00:00:00:04  127.0.0.1    127.0.0.53   OK\n"
              "02:00:00:00:00:05  127.0.0.1    127.0.0.54   OK\n");
    EXPECT_EQ(run.err, "02:00:00:00:00:03: Wrong Password\n");
    for (const char* moved : {"127.0.0.50", "127.0.0.51", "127.0.0.53", "127.0.0.54"}) {
        EXPECT_TRUE(sim.Devices().FindByIp(Ip(moved)).has_value()) << moved;
    }
    EXPECT_FALSE(sim.Devices().FindByIp(Ip("127.0.0.52")).has_value());
    EXPECT_EQ(sim.Devices().FindAllByIp(Ip("127.0.0.1")).size(), 1u);  // the one refused
    EXPECT_TRUE(sim.Devices().FindByIp(Ip("127.0.0.9")).has_value());
    // The plain scan, one request per device in MAC order, the scan that checks the last one.
    EXPECT_EQ(
        ConfigureMacs(sim),
        (std::vector<std::string>{"", "02.00.00.00.00.01", "02.00.00.00.00.02", "02.00.00.00.00.03",
                                  "02.00.00.00.00.04", "02.00.00.00.00.05", ""}));
}

TEST_F(AssignTest, MacOrderIsKeptAndAMissingDeviceDoesNotStopTheOthers) {
    LoopbackSimulator sim({LoopbackDevice(1, "127.0.0.3"), LoopbackDevice(3, "127.0.0.4")});
    // The MACs are not in ascending order, so that keeping their order can be told from sorting.
    // The last is written with dashes and is expected back with colons.
    const AssignResult run = Assign({"--mac", "02:00:00:00:00:03", "--mac", "02:00:00:00:00:77",
                                     "--mac", "02-00-00-00-00-01", "--first-ip", "127.0.0.70",
                                     "--netmask", "255.0.0.0", "--force"});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.out,
              "MAC Address        Old Address  New Address  Netmask    Gateway\n"
              "02:00:00:00:00:03  127.0.0.4    127.0.0.70   255.0.0.0  0.0.0.0\n"
              "02:00:00:00:00:77  not found    127.0.0.71   255.0.0.0  0.0.0.0\n"
              "02:00:00:00:00:01  127.0.0.3    127.0.0.72   255.0.0.0  0.0.0.0\n"
              "\n"
              "MAC Address        Old Address  New Address  Result\n"
              "02:00:00:00:00:03  127.0.0.4    127.0.0.70   OK\n"
              "02:00:00:00:00:77  not found    127.0.0.71   not found\n"
              "02:00:00:00:00:01  127.0.0.3    127.0.0.72   OK\n");
    EXPECT_EQ(ConfigureMacs(sim),
              (std::vector<std::string>{"", "02.00.00.00.00.03", "02.00.00.00.00.01", ""}));
    const auto first = sim.Devices().FindByIp(Ip("127.0.0.72"));
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->mac[5], 1);
    EXPECT_EQ(first->gateway, 0u);  // no --gateway: none
}

TEST_F(AssignTest, EveryDeviceTookItsSettingsFromACsvFile) {
    LoopbackSimulator sim({LoopbackDevice(1, "127.0.0.3"), LoopbackDevice(2, "127.0.0.4")});
    // The rows run against the MAC order, have different netmasks and end in \r\n, and the last
    // one leaves the gateway empty, so one file covers all of these.
    const AssignResult run = FromCsv(
        "mac,ip,netmask,gateway\r\n"
        "02:00:00:00:00:02,127.0.0.80,255.255.0.0,127.0.0.1\r\n"
        "02:00:00:00:00:01,127.0.0.81,255.0.0.0,\r\n");
    EXPECT_EQ(run.status, 0) << run.err;
    // One search string covers both rows, so they must stand together and in the file's order.
    EXPECT_NE(run.out.find("02:00:00:00:00:02  127.0.0.4    127.0.0.80   OK\n"
                           "02:00:00:00:00:01  127.0.0.3    127.0.0.81   OK\n"),
              std::string::npos)
        << run.out;
    const auto second = sim.Devices().FindByIp(Ip("127.0.0.80"));
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->netmask, Ip("255.255.0.0"));
    EXPECT_EQ(second->gateway, Ip("127.0.0.1"));
    EXPECT_TRUE(sim.Devices().FindByIp(Ip("127.0.0.81")).has_value());
}

TEST_F(AssignTest, ACsvFileWithABadLineSendsNothing) {
    LoopbackSimulator sim({LoopbackDevice(1, "127.0.0.3"), LoopbackDevice(2, "127.0.0.4")});
    // The first device's row is good and the second has a netmask of five parts. Nothing may go
    // out for the good one either, so the whole file has to be accepted before the network is
    // used.
    const AssignResult run = FromCsv(
        "mac,ip,netmask,gateway\n"
        "02:00:00:00:00:01,127.0.0.80,255.0.0.0,127.0.0.1\n"
        "02:00:00:00:00:02,127.0.0.81,255.0.0.0.0,127.0.0.1\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "kandrel-cli assign: " + m_plan +
                           " line 3: netmask '255.0.0.0.0' is not a dotted IPv4 address\n");
    EXPECT_TRUE(sim.Requests().empty());  // not even the plain scan
    EXPECT_TRUE(sim.Devices().FindByIp(Ip("127.0.0.3")).has_value());
    EXPECT_TRUE(sim.Devices().FindByIp(Ip("127.0.0.4")).has_value());
}

TEST_F(AssignTest, DryRunPrintsThePlanAndSendsNoConfigureRequest) {
    LoopbackSimulator sim(Unconfigured(2));
    const AssignResult run = Assign(
        {"--unconfigured", "--first-ip", "10.0.0.20", "--netmask", "255.255.255.0", "--dry-run"},
        "hunter2\n");
    EXPECT_EQ(run.status, 0) << run.err;
    // The password typed has seven characters and is shown as eight stars, so the output does not
    // give its length away.
    EXPECT_EQ(run.out,
              "MAC Address        Old Address  New Address  Netmask        Gateway\n"
              "02:00:00:00:00:01  127.0.0.1    10.0.0.20    255.255.255.0  0.0.0.0\n"
              "02:00:00:00:00:02  127.0.0.1    10.0.0.21    255.255.255.0  0.0.0.0\n"
              "to       127.255.255.255:" +
                  std::to_string(platform::g_endpoints.devicePort) + " (udp)\npassword ********\n");
    EXPECT_EQ(run.err, "");
    // Even a dry run needs this scan: it finds the unconfigured devices and their old addresses.
    EXPECT_EQ(ConfigureMacs(sim), std::vector<std::string>{""});  // the plain scan only
    EXPECT_EQ(sim.Devices().FindAllByIp(Ip("127.0.0.1")).size(), 2u);
}

TEST_F(AssignTest, RefusedPlansSendNoConfigureRequest) {
    struct Row {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::string> errors;  // each a line of the error output
        // This is 0 when the command line alone is enough to refuse the plan, and 1 when the
        // scan's list is needed first.
        size_t requests;                  // plain scans sent
    };
    const Row rows[] = {
        {"an address another listed device uses",
         {"--mac", "02:00:00:00:00:01", "--mac", "02:00:00:00:00:02", "--first-ip", "127.0.0.8",
          "--netmask", "255.0.0.0"},
         {"kandrel-cli assign: 02:00:00:00:00:01: the address 127.0.0.8 is a loopback address",
          "kandrel-cli assign: 02:00:00:00:00:02: the address 127.0.0.9 is a loopback address",
          "kandrel-cli assign: 02:00:00:00:00:02: the address 127.0.0.9 is used by another listed "
          "device",
          "kandrel-cli assign: nothing sent; --force sends it anyway"},
         1},
        {"loopback addresses without --force",
         {"--unconfigured", "--first-ip", "127.0.0.50", "--netmask", "255.0.0.0"},
         {"kandrel-cli assign: 02:00:00:00:00:01: the address 127.0.0.50 is a loopback address",
          "kandrel-cli assign: 02:00:00:00:00:02: the address 127.0.0.51 is a loopback address",
          "kandrel-cli assign: nothing sent; --force sends it anyway"},
         1},
        {"past the broadcast address, before any scan",
         {"--mac", "02:00:00:00:00:01", "--mac", "02:00:00:00:00:02", "--first-ip", "10.0.0.254",
          "--netmask", "255.255.255.0", "--force"},
         {"kandrel-cli assign: consecutive addresses from 10.0.0.254 for 2 devices run past the "
          "subnet 10.0.0.0/255.255.255.0 (its broadcast address is 10.0.0.255)"},
         0},
        {"unconfigured devices past the broadcast address",
         {"--unconfigured", "--first-ip", "10.0.0.254", "--netmask", "255.255.255.0", "--force"},
         {"kandrel-cli assign: consecutive addresses from 10.0.0.254 for 2 devices run past the "
          "subnet 10.0.0.0/255.255.255.0 (its broadcast address is 10.0.0.255)"},
         1},
    };
    for (const Row& row : rows) {
        std::vector<SimDevice> devices = Unconfigured(2);
        devices.push_back(LoopbackDevice(9, "127.0.0.9"));
        LoopbackSimulator sim(devices);
        const AssignResult run = Assign(row.args);
        EXPECT_EQ(run.status, 2) << row.name;
        // The error output is compared whole, so an extra line fails as well as a missing one.
        std::string expected;
        for (const std::string& line : row.errors) expected += line + "\n";
        EXPECT_EQ(run.err, expected) << row.name;
        // This builds a list of `requests` empty texts, one for each plain scan, and an empty list
        // for 0.
        EXPECT_EQ(ConfigureMacs(sim), std::vector<std::string>(row.requests, "")) << row.name;
    }
}

TEST_F(AssignTest, UsageErrorsExitTwoWithOneLineAndSendNothing) {
    struct Row {
        const char* name;
        std::vector<std::string> args;
        std::string password;
        std::string error;
    };
    const std::vector<std::string> subnet = {"--first-ip", "10.0.0.5", "--netmask",
                                             "255.255.255.0"};
    // Adds a valid first address and netmask, so that a row is wrong in one thing. In the row that
    // joins them with --from, they are themselves the conflict.
    auto with = [&subnet](std::vector<std::string> args) {
        args.insert(args.end(), subnet.begin(), subnet.end());
        return args;
    };
    const std::string mac = "02:00:00:00:00:01";
    // The repeated MAC is found though one spelling has colons and the other dashes, so MACs are
    // compared by value. The last password has 100 characters before its line end, one more than
    // the 99 allowed. No plan.csv is written here: the clash of options is reported without
    // reading the file.
    const Row rows[] = {
        {"no devices chosen", subnet, "secret\n",
         "needs either --mac MAC (repeatable) or --unconfigured, or --from FILE"},
        {"both ways of choosing", with({"--mac", mac, "--unconfigured"}), "secret\n",
         "needs either --mac MAC (repeatable) or --unconfigured, or --from FILE"},
        {"a file and a MAC",
         {"--from", "plan.csv", "--mac", mac},
         "secret\n",
         "--from takes no --first-ip, --netmask, --gateway, --mac or --unconfigured"},
        {"a file and a subnet", with({"--from", "plan.csv"}), "secret\n",
         "--from takes no --first-ip, --netmask, --gateway, --mac or --unconfigured"},
        {"no first address",
         {"--mac", mac, "--netmask", "255.0.0.0"},
         "secret\n",
         "--first-ip is required"},
        {"no netmask",
         {"--unconfigured", "--first-ip", "10.0.0.5"},
         "secret\n",
         "--netmask is required"},
        {"bad gateway", with({"--mac", mac, "--gateway", "10.0.0"}), "secret\n",
         "--gateway needs a dotted IPv4 address, not '10.0.0'"},
        {"a DEVICE argument", with({mac}), "secret\n",
         "takes no DEVICE argument ('02:00:00:00:00:01'); use --mac"},
        {"not a MAC", with({"--mac", "cam-1"}), "secret\n", "'cam-1' is not a MAC address"},
        {"a MAC twice", with({"--mac", mac, "--mac", "02-00-00-00-00-01"}), "secret\n",
         "02:00:00:00:00:01 is named more than once"},
        {"a missing file",
         {"--from", "/nonexistent/plan.csv"},
         "secret\n",
         "cannot read /nonexistent/plan.csv"},
        {"a password too long", with({"--mac", mac}), std::string(100, 'p') + "\n",
         "the password has 100 characters; the device takes at most 99"},
    };
    for (const Row& row : rows) {
        // The device is unconfigured and has the MAC that the rows name, so a plan that slipped
        // through would find something to configure.
        LoopbackSimulator sim({LoopbackDevice(1, "127.0.0.1")});
        const AssignResult run = Assign(row.args, row.password);
        EXPECT_EQ(run.status, 2) << row.name;
        EXPECT_EQ(run.err, "kandrel-cli assign: " + row.error + "\n") << row.name;
        EXPECT_EQ(run.out, "") << row.name;
        // This holds for the password row too: the password is read and checked before the first
        // scan.
        EXPECT_TRUE(sim.Requests().empty()) << row.name;
    }
}

TEST_F(AssignTest, NoUnconfiguredDeviceExitsOne) {
    LoopbackSimulator sim({LoopbackDevice(1, "127.0.0.3")});
    // The arguments are right, so the status is 1 and not 2; that no device fits is learnt from
    // the one scan.
    const AssignResult run =
        Assign({"--unconfigured", "--first-ip", "10.0.0.5", "--netmask", "255.255.255.0"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "kandrel-cli assign: no device is listed as <UNCONFIGURED>\n");
    EXPECT_EQ(ConfigureMacs(sim), std::vector<std::string>{""});
}

}  // namespace
