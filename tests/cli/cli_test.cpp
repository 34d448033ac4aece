// The scan and configure commands run in-process against the simulator on loopback, and the
// pieces under them: option parsing, MAC texts and the three list formats.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/cli_options.h"
#include "cli/configure/configure_command.h"
#include "cli/console/list_printer.h"
#include "cli/scan/scan_command.h"
#include "discovery/scan/scan_limits.h"
#include "platform/address_text.h"
#include "platform/worker_thread.h"
#include "tests/discovery/scan_recording_sink.h"
#include "tests/support/wine_check.h"

namespace {

// Drives the scan and configure commands as a user would, with argument lists, a password on an
// input stream and captured output. Endpoints gives the arguments that lead to the simulator, With
// appends a test's own, and Scan or Configure runs the command and returns a CommandRun. Outside a
// dry run, configure first scans to find the device and then sends one request with the settings,
// so the number of requests the simulator saw tells how far a run got. The remaining tests call
// the option parser, the MAC functions and the list printer directly.
struct CommandRun {
    int status;
    std::string out;
    std::string err;
};

// Reads the device port when called, so a test calls it with its simulator in place. Local port 0
// lets the system choose a free one.
std::vector<std::string> Endpoints() {
    return {"--broadcast",  "127.255.255.255",
            "--port",       std::to_string(platform::g_endpoints.devicePort),
            "--local-port", "0"};
}

CommandRun Scan(std::vector<std::string> args) {
    std::ostringstream out, err;
    const int status = RunScanCommand(args, out, err);
    return {status, out.str(), err.str()};
}

// `password` is the command's whole standard input, so callers write the line end themselves. An
// empty string is an input that ends at once.
CommandRun Configure(std::vector<std::string> args, const std::string& password) {
    std::istringstream in(password);
    std::ostringstream out, err;
    const int status = RunConfigureCommand(args, in, false, out, err);
    return {status, out.str(), err.str()};
}

// Works on a copy of the first list, so that one such as `good` can be the base of several cases.
// Calls can be nested to add one group after another.
std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

class CliTest : public ::testing::Test {
protected:
    void TearDown() override {
        // A worker thread left over from one test could still be running during the next. The
        // bound makes a thread that hangs a failure instead of an endless wait.
        EXPECT_TRUE(platform::CWorkerThread::WaitForAll(std::chrono::seconds(30)));
    }
};

TEST(CliOptionsTest, ParsesValuesEndpointsAndPositionals) {
    CCliOptions options({"--ip"});
    std::string error;
    ASSERT_TRUE(options.Parse({"AA", "--ip=10.0.0.1", "--port", "4000", "--local-port", "0",
                               "--broadcast", "127.255.255.255", "--help"},
                              &error))
        << error;
    EXPECT_EQ(options.Positional(), std::vector<std::string>{"AA"});
    EXPECT_EQ(options.Value("--ip").value_or(""), "10.0.0.1");
    EXPECT_EQ(options.Endpoints().devicePort, 4000);
    EXPECT_EQ(options.Endpoints().localPort, 0);
    EXPECT_EQ(options.Endpoints().broadcast, 0x7FFFFFFFu);
    EXPECT_TRUE(options.Help());

    // Port 0 is refused for --port although --local-port takes it: a request needs a real port to
    // go to. "1.2.3" must fail too, where the older C address functions would read it as 1.2.0.3.
    const std::vector<std::vector<std::string>> bad = {
        {"--colour", "red"}, {"--ip"}, {"--port", "0"}, {"--broadcast", "1.2.3"}};
    for (const auto& args : bad) {
        CCliOptions other({"--ip"});
        EXPECT_FALSE(other.Parse(args, &error)) << args.front();
        // The commands promise one line per usage error, so the message itself may not contain a
        // line end.
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

TEST(CliOptionsTest, FlagsTakeNoValue) {
    // The second list declares the flags. That is what keeps "AA" a positional below: an option
    // with a value would have taken it as the word after --force.
    CCliOptions options({"--ip"}, {"--force", "--dry-run"});
    std::string error;
    ASSERT_TRUE(options.Parse({"--force", "AA", "--ip", "1.2.3.4"}, &error)) << error;
    EXPECT_TRUE(options.Flag("--force"));
    EXPECT_FALSE(options.Flag("--dry-run"));
    EXPECT_EQ(options.Positional(), std::vector<std::string>{"AA"});
    EXPECT_EQ(options.Value("--ip").value_or(""), "1.2.3.4");
    // Without the second list the same --force is not accepted.
    CCliOptions without({"--ip"});
    EXPECT_FALSE(without.Parse({"--force"}, &error));
}

TEST(CliOptionsTest, MacTexts) {
    struct Case {
        const char* text;
        bool valid;
    };
    // Valid are six pairs of hex digits with one kind of separator throughout. The last text has
    // the 12 digits, 5 colons and 17 characters of a valid one, so counting is not enough: the
    // positions matter.
    const Case cases[] = {{"02:00:00:00:00:ab", true},  {"02-00-00-00-00-AB", true},
                          {"02:00:00:00:00", false},    {"02:00:00:00:00:0G", false},
                          {"02:00-00:00:00:AB", false}, {"0200:00:00:00:AB:", false}};
    for (const Case& c : cases) {
        uint8_t mac[6] = {};
        EXPECT_EQ(ParseMacText(c.text, mac), c.valid) << c.text;
        if (c.valid) {
            // Both valid spellings end in the same form, upper case with colons.
            EXPECT_EQ(MacText(mac), "02:00:00:00:00:AB");
        }
    }
}

TEST(ListPrinterTest, CsvQuotesAsRfc4180) {
    CDeviceTable table;
    uint8_t reply[REPLY_BUFFER_SIZE] = {};
    std::memcpy(reply, "MAC:", 4);
    // The version text starts at offset 14 and the name at 178. Both contain a comma and so need
    // quotes, and the quotes inside the version must be doubled: v"1", beta becomes "v""1"",
    // beta".
    std::memcpy(reply + 14, "v\"1\", beta", 10);
    std::memcpy(reply + 178, "a,b", 3);
    table.AddDevice(std::make_unique<CDeviceInfo>(0x0A000001u, reply, sizeof reply));
    // A line break inside a name stays inside its quoted field: still one record.
    uint8_t broken[REPLY_BUFFER_SIZE] = {};
    std::memcpy(broken, "MAC:", 4);
    // The MAC occupies bytes 4 to 9. Setting its last byte makes this a second device, where two
    // records with equal MACs could not be told apart.
    broken[9] = 1;
    std::memcpy(broken + 178, "up\r\nstairs", 10);
    table.AddDevice(std::make_unique<CDeviceInfo>(0x0A000002u, broken, sizeof broken));
    std::ostringstream out;
    CListPrinter::Print(table, CListPrinter::Format::Csv, out);
    // Fields left at zero appear as empty columns, except the status: an empty status text counts
    // as OK with code 0.
    EXPECT_EQ(out.str(),
              "mac,ip,unconfigured,dhcp_name,netmask,gateway,version,time,status,status_code,"
              "interface,in_subnet,ip_conflict\r\n"
              "00:00:00:00:00:00,10.0.0.1,false,\"a,b\",,,\"v\"\"1\"\", "
              "beta\",,OK,0,,true,false\r\n"
              "00:00:00:00:00:01,10.0.0.2,false,\"up\r\nstairs\",,,,,OK,0,,true,false\r\n");
}

TEST(ListPrinterTest, JsonShowsTheSenderAddressOfAnUnconfiguredDevice) {
    CDeviceTable table;
    uint8_t reply[REPLY_BUFFER_SIZE] = {};
    std::memcpy(reply, "MAC:", 4);
    std::memcpy(reply + 14, "\xff\xfe", 2);  // not UTF-8: must not break the output
    // The status text starts at offset 138. A number without a known meaning is shown as "Unknown
    // Status", but the number itself is kept in status_code.
    std::memcpy(reply + 138, "7", 1);
    table.AddDevice(std::make_unique<CDeviceInfo>(0x7F000001u, reply, sizeof reply));
    std::ostringstream out;
    // By default nlohmann::json throws when it writes a string that is not UTF-8, so the printer
    // has to deal with the two broken bytes of the version.
    ASSERT_NO_THROW(CListPrinter::Print(table, CListPrinter::Format::Json, out));
    const auto json = nlohmann::json::parse(out.str());
    ASSERT_EQ(json.size(), 1u);
    EXPECT_EQ(json[0]["version"], "\xef\xbf\xbd\xef\xbf\xbd");  // each broken byte as U+FFFD
    EXPECT_EQ(json[0]["ip"], "127.0.0.1");
    EXPECT_EQ(json[0]["unconfigured"], true);
    EXPECT_EQ(json[0]["status"], "Unknown Status");
    EXPECT_EQ(json[0]["status_code"], 7);
    // A missing value is null in JSON, not an empty string as in CSV.
    EXPECT_TRUE(json[0]["netmask"].is_null());
}

// A list that a bound of the scan cut short is printed, said to be cut, and the run fails.
TEST_F(CliTest, ScanCutByTheRecordBoundSaysSoAndExitsOne) {
    // Lowers the bound on records to 2 and leaves the listening time at its maximum. The limits
    // hold for the whole process, so they are restored right after the run, before the first
    // check.
    CScanLimits::SetForTesting(CScanLimits::kListeningTimeMax, 2);
    std::vector<SimDevice> devices;
    for (int n = 1; n <= 4; ++n) {
        devices.push_back(LoopbackDevice(n, ("127.0.0." + std::to_string(20 + n)).c_str()));
        // The devices answer after 0, 100, 200 and 300 ms. The replies therefore arrive in the
        // order of n, and a bound of 2 keeps devices 1 and 2 and drops device 3.
        devices.back().reply.delayMs = (n - 1) * 100;
    }
    LoopbackSimulator sim(devices);
    const CommandRun run = Scan(With(Endpoints(), {"--format", "csv"}));
    CScanLimits::Restore();
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("kandrel-cli scan: scan stopped after 2 replies; the list may be "
                           "incomplete\n"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.out.find("02:00:00:00:00:02"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("02:00:00:00:00:03"), std::string::npos) << run.out;
}

TEST_F(CliTest, ScanPrintsTheListAsTableAndCsv) {
    if (RunningUnderWine()) GTEST_SKIP() << kWineUdpSourceLimit;
    // Device 2 is set up first, but the expected list starts with device 1: the order of the rows
    // is not that of the simulator.
    LoopbackSimulator sim({LoopbackDevice(2, "127.0.0.20"), LoopbackDevice(1, "127.0.0.3")});
    CommandRun run = Scan(With(Endpoints(), {"--format", "csv"}));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "mac,ip,unconfigured,dhcp_name,netmask,gateway,version,time,status,status_code,"
              "interface,in_subnet,ip_conflict\r\n"
              "02:00:00:00:00:01,127.0.0.3,false,cam1,255.0.0.0,127.0.0.1,V1.0,"
              "1970-01-01T00:01:00Z,OK,0,lo,true,false\r\n"
              "02:00:00:00:00:02,127.0.0.20,false,cam2,255.0.0.0,127.0.0.1,V2.0,"
              "1970-01-01T00:01:00Z,OK,0,lo,true,false\r\n");
    // Without --format the list comes as a table.
    run = Scan(Endpoints());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')),
              "No.  Mac Address        Ip Address  Dhcp Name  NetMask    Gateway    Version  "
              "Date/Time");
    EXPECT_NE(run.out.find("\n2.   02:00:00:00:00:02  127.0.0.20  cam2"), std::string::npos);
}

TEST_F(CliTest, UsageErrorsExitTwoWithOneLine) {
    LoopbackSimulator sim({LoopbackDevice(1, "127.0.0.3")});
    // A format that does not exist, an unknown option, a positional that scan does not take, and a
    // port that is no number.
    const std::vector<std::vector<std::string>> scans = {
        {"--format", "xml"}, {"--colour"}, {"extra"}, {"--port", "x"}};
    for (const auto& args : scans) {
        const CommandRun run = Scan(args);
        EXPECT_EQ(run.status, 2) << args.front();
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
    // Complete and well-formed, so that a run built on it fails for what is added or for its
    // password, not for something missing.
    const std::vector<std::string> good = {"02:00:00:00:00:01", "--ip",      "127.0.0.9",
                                           "--netmask",         "255.0.0.0", "--gateway",
                                           "127.0.0.1"};
    // One mistake per case: a MAC with five pairs, no gateway, an address with three parts, no
    // device at all, and a password given as an argument.
    const std::vector<std::vector<std::string>> configures = {
        {"02:00:00:00:01", "--ip", "1.2.3.4", "--netmask", "255.0.0.0", "--gateway", "1.2.3.1"},
        {"02:00:00:00:00:01", "--ip", "1.2.3.4", "--netmask", "255.0.0.0"},
        {"02:00:00:00:00:01", "--ip", "1.2.3", "--netmask", "255.0.0.0", "--gateway", "1.2.3.1"},
        {"--ip", "1.2.3.4", "--netmask", "255.0.0.0", "--gateway", "1.2.3.1"},
        With(good, {"--password", "secret"}),
    };
    for (const auto& args : configures) {
        const CommandRun run = Configure(With(Endpoints(), args), "secret\n");
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
    // The arguments are right this time, so the status 2 comes from the length of the password.
    const CommandRun tooLong = Configure(With(Endpoints(), good), std::string(100, 'p') + "\n");
    EXPECT_EQ(tooLong.status, 2);
    EXPECT_NE(tooLong.err.find("100 characters"), std::string::npos) << tooLong.err;
    EXPECT_TRUE(sim.Requests().empty());  // nothing was sent for any of them
}

TEST_F(CliTest, ConfigureMovesTheDeviceWithTheRightPassword) {
    if (RunningUnderWine()) GTEST_SKIP() << kWineUdpSourceLimit;
    LoopbackSimulator sim({LoopbackDevice(1, "127.0.0.3"), LoopbackDevice(2, "127.0.0.4")});
    // Loopback addresses fail the settings check: --force sends them all the same.
    const std::vector<std::string> args = {"02:00:00:00:00:01", "--ip",      "127.0.0.90",
                                           "--netmask",         "255.0.0.0", "--gateway",
                                           "127.0.0.1",         "--force"};
    // The device refuses the password, which is a failed run (1) and not a usage error (2). Its
    // answer goes to standard error, nothing is printed as a result, and the device keeps
    // 127.0.0.3.
    CommandRun run = Configure(With(Endpoints(), args), "wrong\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Wrong Password\n");
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(sim.Devices().FindByIp(0x7F000003u).has_value());

    run = Configure(With(Endpoints(), args), "secret\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "02:00:00:00:00:01 127.0.0.3 127.0.0.90\n");
    EXPECT_TRUE(sim.Devices().FindByIp(0x7F00005Au).has_value());

    // Each run is a plain scan, then the request with the settings.
    const auto requests = sim.Requests();
    ASSERT_EQ(requests.size(), 4u);
    // Index 3 is the second run's request with the settings, which the ASSERT above makes certain
    // to exist. The password starts at offset 24 and is read up to its zero byte.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(requests[3].data()) + 24), "secret");
}

TEST_F(CliTest, ConfigureRefusesSettingsThatCutTheDeviceOff) {
    if (RunningUnderWine()) GTEST_SKIP() << kWineUdpSourceLimit;
    struct Case {
        const char* name;
        std::vector<std::string> settings;  // --ip, --netmask, --gateway
        std::vector<std::string> reasons;   // each on a line of its own
    };
    const Case cases[] = {
        {"limited broadcast without a subnet",
         {"255.255.255.255", "0.0.0.0", "0.0.0.0"},
         {"the netmask 0.0.0.0 leaves no subnet", "255.255.255.255 is the limited broadcast"}},
        {"holes in the mask and a gateway elsewhere",
         {"10.0.0.9", "255.0.255.0", "192.168.1.1"},
         {"the netmask 255.0.255.0 is not contiguous", "the gateway 192.168.1.1 lies outside"}},
        {"address of another listed device",
         {"127.0.0.4", "255.0.0.0", "127.0.0.1"},
         {"127.0.0.4 is a loopback address", "127.0.0.4 is used by another listed device"}},
        {"network address and gateway on itself",
         {"10.2.0.0", "255.255.0.0", "10.2.0.0"},
         {"is the network address of its subnet", "the gateway 10.2.0.0 is the device's own"}},
    };
    for (const Case& c : cases) {
        // A new simulator per case, so that the count of requests starts at zero and the devices
        // are back at their first addresses.
        LoopbackSimulator sim({LoopbackDevice(1, "127.0.0.3"), LoopbackDevice(2, "127.0.0.4")});
        const CommandRun run =
            Configure(With(Endpoints(), {"02:00:00:00:00:01", "--ip", c.settings[0], "--netmask",
                                         c.settings[1], "--gateway", c.settings[2]}),
                      "secret\n");
        EXPECT_EQ(run.status, 2) << c.name;
        EXPECT_EQ(run.out, "") << c.name;
        for (const std::string& reason : c.reasons) {
            EXPECT_NE(run.err.find(reason), std::string::npos) << c.name << ": " << run.err;
        }
        // One line per reason and the closing hint.
        EXPECT_EQ(static_cast<size_t>(std::count(run.err.begin(), run.err.end(), '\n')),
                  c.reasons.size() + 1)
            << c.name << ": " << run.err;
        EXPECT_EQ(sim.Requests().size(), 1u) << c.name;  // the plain scan only
        // The device must still answer to its old address after the refusal.
        EXPECT_TRUE(sim.Devices().FindByIp(0x7F000003u).has_value()) << c.name;
    }
}

TEST_F(CliTest, ConfigureDryRunPrintsTheRequestAndSendsNothing) {
    struct Case {
        const char* name;
        std::vector<std::string> extra;
        int status;
    };
    const Case cases[] = {
        {"sound settings", {"--ip", "10.1.2.3", "--netmask", "255.255.0.0"}, 0},
        {"refused settings", {"--ip", "10.1.2.3", "--netmask", "255.0.255.0"}, 2},
        {"refused settings forced", {"--ip", "10.1.2.3", "--netmask", "255.0.255.0", "--force"}, 0},
    };
    for (const Case& c : cases) {
        LoopbackSimulator sim({LoopbackDevice(1, "127.0.0.3")});
        const CommandRun run = Configure(
            With(With(Endpoints(), {"02:00:00:00:00:01", "--dry-run", "--gateway", "10.1.0.1"}),
                 c.extra),
            "hunter2\n");
        EXPECT_EQ(run.status, c.status) << c.name << ": " << run.err;
        // The password may not appear in the output. It is shown as eight stars although it has
        // seven characters, so the stars do not give away its length either.
        EXPECT_EQ(run.out.find("hunter2"), std::string::npos) << c.name;
        EXPECT_NE(run.out.find("password ********\n"), std::string::npos) << c.name << run.out;
        // These lines are expected in the refused case too: the request is printed whatever the
        // verdict on the settings.
        EXPECT_NE(run.out.find("mac      02:00:00:00:00:01\n"), std::string::npos) << c.name;
        EXPECT_NE(run.out.find("ip       10.1.2.3\n"), std::string::npos) << c.name;
        EXPECT_NE(run.out.find("gateway  10.1.0.1\n"), std::string::npos) << c.name;
        EXPECT_NE(run.out.find("to       127.255.255.255:"), std::string::npos) << c.name;
        // Not even the scan goes out, so a dry run cannot tell whether a device with this MAC
        // exists.
        EXPECT_TRUE(sim.Requests().empty()) << c.name;
    }
}

TEST_F(CliTest, ConfigureWithoutAReplyFromThatMacFails) {
    LoopbackSimulator sim({LoopbackDevice(1, "127.0.0.3")});
    // An empty password is no usage error, so the run gets as far as the scan. It ends with 1
    // because no device there has this MAC.
    const CommandRun run =
        Configure(With(Endpoints(), {"02:00:00:00:00:77", "--ip", "127.0.0.9", "--netmask",
                                     "255.0.0.0", "--gateway", "127.0.0.1"}),
                  "");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "kandrel-cli configure: no reply from 02:00:00:00:00:77\n");
    EXPECT_NE(run.out.find("02:00:00:00:00:01"), std::string::npos);  // the list is printed
    EXPECT_EQ(sim.Requests().size(), 1u);                             // no settings were sent
}

TEST_F(CliTest, ConfigureByAddressFindsTheMacFirst) {
    if (RunningUnderWine()) GTEST_SKIP() << kWineUdpSourceLimit;
    LoopbackSimulator sim({LoopbackDevice(1, "127.0.0.3"), LoopbackDevice(2, "127.0.0.4")});
    const CommandRun run =
        Configure(With(Endpoints(), {"127.0.0.4", "--ip", "127.0.0.91", "--netmask", "255.0.0.0",
                                     "--gateway", "127.0.0.1", "--force"}),
                  "secret\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "02:00:00:00:00:02 127.0.0.4 127.0.0.91\n");
    // 0x5B is 91, the new address of device 2. Device 1, which was not named, has to stay where it
    // was.
    EXPECT_TRUE(sim.Devices().FindByIp(0x7F00005Bu).has_value());
    EXPECT_TRUE(sim.Devices().FindByIp(0x7F000003u).has_value());
    const auto requests = sim.Requests();
    ASSERT_EQ(requests.size(), 2u);  // the plain scan, then the configure request
    // The request carries the MAC with dots between the pairs. The string is built with an
    // explicit size so that a zero byte in the datagram does not end the search early.
    EXPECT_NE(std::string(reinterpret_cast<const char*>(requests[1].data()), requests[1].size())
                  .find("02.00.00.00.00.02"),
              std::string::npos);
}

TEST_F(CliTest, ConfigureRefusesAnAddressOfSeveralDevices) {
    if (RunningUnderWine()) GTEST_SKIP() << kWineUdpSourceLimit;
    LoopbackSimulator sim({LoopbackDevice(1, "127.0.0.3"), LoopbackDevice(2, "127.0.0.3")});
    const CommandRun run =
        Configure(With(Endpoints(), {"127.0.0.3", "--ip", "127.0.0.91", "--netmask", "255.0.0.0",
                                     "--gateway", "127.0.0.1"}),
                  "secret\n");
    EXPECT_EQ(run.status, 2);
    // These settings are loopback addresses sent without --force and would be refused as well. The
    // exact text holds nothing about them, so an ambiguous device ends the run before the settings
    // are judged.
    EXPECT_EQ(run.err,
              "  02:00:00:00:00:01 at 127.0.0.3\n  02:00:00:00:00:02 at 127.0.0.3\n"
              "kandrel-cli configure: refused: 127.0.0.3 names more than one device (replies "
              "listed above)\n");
    EXPECT_EQ(sim.Requests().size(), 1u);  // no configure request went out
    EXPECT_FALSE(sim.Devices().FindByIp(0x7F00005Bu).has_value());
}

TEST_F(CliTest, ConfigureOfAMacAtTwoAddresses) {
    if (RunningUnderWine()) GTEST_SKIP() << kWineUdpSourceLimit;
    // Both would take a configure request for their MAC; only the first has this password.
    SimDevice twin = LoopbackDevice(1, "127.0.0.4");
    twin.password = "other";
    LoopbackSimulator sim({LoopbackDevice(1, "127.0.0.3"), twin});
    // --force is given on purpose: it overrides the check of the settings, but not the refusal of
    // a MAC that answers from two addresses.
    const std::vector<std::string> args =
        With(Endpoints(), {"02:00:00:00:00:01", "--ip", "127.0.0.91", "--netmask", "255.0.0.0",
                           "--gateway", "127.0.0.1", "--force"});
    // Refused after the plain scan, whatever the password: neither device gets a request.
    for (const char* password : {"wrong\n", "secret\n"}) {
        const CommandRun run = Configure(args, password);
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_NE(run.err.find("  02:00:00:00:00:01 at 127.0.0.4\n"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("02:00:00:00:00:01 answered from more than one address"),
                  std::string::npos)
            << run.err;
    }
    EXPECT_EQ(sim.Requests().size(), 2u);  // the two plain scans only
    EXPECT_TRUE(sim.Devices().FindByIp(0x7F000003u).has_value());
}

}  // namespace
