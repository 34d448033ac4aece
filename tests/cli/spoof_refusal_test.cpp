// A MAC that answers from more than one loopback address (a device and its imitator) is refused by
// every command that configures, before anything is sent and also with --force: the simulator
// sees no configure datagram, only the plain scan's requests, so no password went out.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "cli/configure/assign_command.h"
#include "cli/configure/configure_command.h"
#include "platform/worker_thread.h"
#include "tests/discovery/scan_recording_sink.h"
#include "tests/support/wine_check.h"

namespace {

namespace fs = std::filesystem;

// One set of simulated devices in which a MAC answers from several addresses.
struct SpoofCase {
    const char* name;
    std::vector<SimDevice> devices;
    std::string spoofed;  // the MAC refused
};

// One way to call a configuring command, crossed with each SpoofCase by the suite below.
struct Command {
    const char* name;
    // The command's arguments; `plan` is a CSV file the command may read.
    std::function<std::vector<std::string>(const std::string& plan)> args;
    // Chooses between the two entry points: RunAssignCommand when true, RunConfigureCommand when
    // false.
    bool assign = false;
};

// GoogleTest finds these by argument type and then prints a parameter by its name instead of
// dumping its bytes.
void PrintTo(const SpoofCase& row, std::ostream* out) { *out << row.name; }
void PrintTo(const Command& row, std::ostream* out) { *out << row.name; }

// A device with the same number has the same MAC, so this makes an imitator that differs in
// address and password.
SimDevice Twin(int n, const char* ip, const char* password) {
    SimDevice device = LoopbackDevice(n, ip);
    device.password = password;
    return device;
}

std::vector<SpoofCase> Cases() {
    return {
        {"TwinAtSecondAddress",
         {LoopbackDevice(1, "127.0.0.3"), LoopbackDevice(1, "127.0.0.4"),
          LoopbackDevice(2, "127.0.0.5")},
         "02:00:00:00:00:01"},
        {"TwinWithAnotherPassword",
         {LoopbackDevice(1, "127.0.0.3"), Twin(1, "127.0.0.4", "other"),
          LoopbackDevice(2, "127.0.0.5")},
         "02:00:00:00:00:01"},
        {"ThreeAddresses",
         {LoopbackDevice(1, "127.0.0.3"), LoopbackDevice(1, "127.0.0.4"),
          LoopbackDevice(1, "127.0.0.6"), LoopbackDevice(2, "127.0.0.5")},
         "02:00:00:00:00:01"},
    };
}

std::vector<Command> Commands() {
    const std::vector<std::string> settings = {"--ip",      "127.0.0.91", "--netmask",
                                               "255.0.0.0", "--gateway",  "127.0.0.1"};
    // Each of these three helpers returns a function that builds the arguments later, when the
    // plan's path is known. The settings and the flag are captured by value because the returned
    // function outlives this call.
    const auto configure = [settings](bool force) {
        return [settings, force](const std::string&) {
            std::vector<std::string> args = {"02:00:00:00:00:01"};
            args.insert(args.end(), settings.begin(), settings.end());
            if (force) args.push_back("--force");
            return args;
        };
    };
    const auto byMac = [](bool force) {
        return [force](const std::string&) {
            // The other device comes first: it is not sent to either.
            std::vector<std::string> args = {
                "--mac",      "02:00:00:00:00:02", "--mac",     "02:00:00:00:00:01",
                "--first-ip", "127.0.0.91",        "--netmask", "255.0.0.0"};
            // With --force the same refusal is expected, so each command appears once with the
            // flag and once without.
            if (force) args.push_back("--force");
            return args;
        };
    };
    // The path comes in as an argument because each test writes its own plan file in SetUp.
    const auto fromFile = [](bool force) {
        return [force](const std::string& plan) {
            std::vector<std::string> args = {"--from", plan};
            if (force) args.push_back("--force");
            return args;
        };
    };
    return {
        {"ConfigureByMac", configure(false)},  {"ConfigureByMacForced", configure(true)},
        {"AssignMac", byMac(false), true},     {"AssignMacForced", byMac(true), true},
        {"AssignFrom", fromFile(false), true}, {"AssignFromForced", fromFile(true), true},
    };
}

// Each test is one pair of device set and command: three sets by six commands gives 18 tests.
class SpoofRefusalTest : public ::testing::TestWithParam<std::tuple<SpoofCase, Command>> {
protected:
    void SetUp() override {
        if (RunningUnderWine()) GTEST_SKIP() << kWineUdpSourceLimit;
        // A folder of this test's own, also when several test processes run at once.
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        // The steady clock's count sets processes apart even where they share a random seed.
        m_dir =
            fs::temp_directory_path() /
            ("kandrel-spoof-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + std::to_string(stamp));
        fs::create_directories(m_dir);
        m_plan = (m_dir / "plan.csv").string();
        // The temporary stream closes here, so the plan is complete before a command reads it.
        // Device 2 is listed first, so a command that worked row by row would already have
        // configured it before it met the spoofed MAC. The gateway column is left empty.
        std::ofstream(m_plan, std::ios::binary)
            << "mac,ip,netmask,gateway\n02:00:00:00:00:02,127.0.0.92,255.0.0.0,\n"
               "02:00:00:00:00:01,127.0.0.91,255.0.0.0,\n";
    }
    void TearDown() override {
        EXPECT_TRUE(platform::CWorkerThread::WaitForAll(std::chrono::seconds(30)));
        // After a skip in SetUp the folder was never named, and TearDown still runs; the check
        // keeps remove_all away from an empty path.
        if (!m_dir.empty()) fs::remove_all(m_dir);
    }

    fs::path m_dir;
    std::string m_plan;
};

// Requests that carry settings name their MAC in the block as "02.00.00.00.00.0n".
size_t ConfigureRequests(const LoopbackSimulator& sim) {
    // Searches the raw bytes of each request for the dotted MAC prefix shared by the simulated
    // devices, so a configure request to the neighbour is counted as well as one to the spoofed
    // device.
    size_t count = 0;
    for (const auto& request : sim.Requests()) {
        const std::string text(request.begin(), request.end());
        if (text.find("02.00.00.00.00.") != std::string::npos) ++count;
    }
    return count;
}

TEST_P(SpoofRefusalTest, NothingIsSent) {
    const auto& [spoof, command] = GetParam();
    LoopbackSimulator sim(spoof.devices);
    std::vector<std::string> args = command.args(m_plan);
    // The network options go last, after the command's own arguments, so that the MAC stays the
    // first argument of the configure command.
    for (const std::string& word :
         {std::string("--broadcast"), std::string("127.255.255.255"), std::string("--port"),
          std::to_string(platform::g_endpoints.devicePort), std::string("--local-port"),
          std::string("0")}) {
        args.push_back(word);
    }
    // A password is ready on the input, so a command that went on to configure would not stop for
    // lack of one.
    std::istringstream in("secret\n");
    std::ostringstream out, err;
    const int status = command.assign ? RunAssignCommand(args, in, false, out, err)
                                      : RunConfigureCommand(args, in, false, out, err);
    EXPECT_EQ(status, 2) << err.str();
    EXPECT_NE(err.str().find("refused: " + spoof.spoofed +
                             " answered from more than one address (listed above); nothing sent"),
              std::string::npos)
        << err.str();
    // The refusal must also list the replies behind it; the address that all the cases share is
    // the one looked for.
    EXPECT_NE(err.str().find("  " + spoof.spoofed + " at 127.0.0.4\n"), std::string::npos)
        << err.str();
    EXPECT_EQ(ConfigureRequests(sim), 0u) << "a configure request reached the simulator";
    // One request is the scan itself. A second would mean that the command went on past the
    // refusal or scanned again.
    EXPECT_EQ(sim.Requests().size(), 1u) << "only the plain scan's request goes out";
    // 0x7F000003 is 127.0.0.3. It is still found, so the first device kept its address.
    EXPECT_TRUE(sim.Devices().FindByIp(0x7F000003u).has_value());  // nobody was renumbered
}

// Builds names such as TwinAtSecondAddress_AssignMacForced. Test names must be unique and made of
// letters, digits and underscores, so the names in both tables have to keep to that.
INSTANTIATE_TEST_SUITE_P(CasesByCommands, SpoofRefusalTest,
                         ::testing::Combine(::testing::ValuesIn(Cases()),
                                            ::testing::ValuesIn(Commands())),
                         [](const auto& row) {
                             return std::string(std::get<0>(row.param).name) + "_" +
                                    std::get<1>(row.param).name;
                         });

}  // namespace
