// assign for scripts and people, in-process against the loopback simulator: the scan's own CSV
// and JSON exported, edited and applied with --from, the results as JSON, and on a terminal
// the plan and the settings check before the password prompt (none when the plan is refused).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/configure/assign_command.h"
#include "cli/configure/configure_command.h"
#include "cli/scan/scan_command.h"
#include "platform/socket_api.h"
#include "platform/worker_thread.h"
#include "tests/discovery/scan_recording_sink.h"
#include "tests/support/wine_check.h"

namespace {

uint32_t Ip(const char* text) {
    uint32_t address = 0;
    EXPECT_TRUE(platform::ParseIPv4(text, &address)) << text;
    return address;
}

// Adds the options that keep a run on loopback; local port 0 lets the system pick a free one. The
// device port is read from g_endpoints at each call, so the test's simulator has to be created
// first.
std::vector<std::string> WithEndpoints(std::vector<std::string> args) {
    for (const std::string& word :
         {std::string("--broadcast"), std::string("127.255.255.255"), std::string("--port"),
          std::to_string(platform::g_endpoints.devicePort), std::string("--local-port"),
          std::string("0")}) {
        args.push_back(word);
    }
    return args;
}

class AssignScriptsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip keeps the test body from running, but TearDown still runs, then with m_dir empty.
        if (RunningUnderWine()) GTEST_SKIP() << kWineUdpSourceLimit;
        // The seed stays the same through one pass over the tests, so they use one folder name in
        // turn; TearDown removes the folder between them.
        m_dir = std::filesystem::temp_directory_path() /
                ("kandrel-assign-scripts-" +
                 std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override {
        // The wait comes first, so that no worker is still running when the folder goes. A
        // time-out fails the test, but the folder is removed all the same.
        EXPECT_TRUE(platform::CWorkerThread::WaitForAll(std::chrono::seconds(30)));
        std::filesystem::remove_all(m_dir);
    }
    // Scans the simulator, which must already exist. The error text goes into the failure message
    // alone, so the result is just the exported list.
    static std::string Export(const char* format) {
        std::ostringstream out, err;
        EXPECT_EQ(RunScanCommand(WithEndpoints({"--format", format}), out, err), 0) << err.str();
        return out.str();
    }
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = (m_dir / name).string();
        // Binary mode keeps the line ends as given, and the temporary stream closes the file at
        // the end of this statement, before a command opens it.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    std::filesystem::path m_dir;
};

TEST_F(AssignScriptsTest, TheScansOwnExportEditedAndApplied) {
    struct Case {
        const char* format;
        const char* from;  // the address as exported
        const char* to;    // the address it is edited to
    };
    const Case cases[] = {{"csv", "127.0.0.5", "127.0.0.85"}, {"json", "127.0.0.85", "127.0.0.95"}};
    SimDevice named = LoopbackDevice(1, "127.0.0.5");
    // The comma and the quotes would break the row in a reader that simply splits at commas.
    named.dhcpName = "hall, \"west\"";  // quoted in CSV
    LoopbackSimulator sim({named, LoopbackDevice(2, "127.0.0.6")});
    for (const Case& c : cases) {
        std::string text = Export(c.format);
        const size_t at = text.find(c.from);
        ASSERT_NE(at, std::string::npos) << text;
        text.replace(at, std::string(c.from).size(), c.to);
        const std::string plan = Write(std::string("list.") + c.format, text);
        std::istringstream password("secret\n");
        std::ostringstream out, err;
        const int status =
            RunAssignCommand(WithEndpoints({"--from", plan, "--force", "--format", "json"}),
                             password, false, out, err);
        ASSERT_EQ(status, 0) << c.format << ": " << err.str();
        // Standard output holds the results alone; the plan went to standard error.
        const auto results = nlohmann::ordered_json::parse(out.str());
        ASSERT_EQ(results.size(), 2u) << out.str();
        // In the file's order, which is the list's (by address).
        const size_t moved = results[0]["mac"] == "02:00:00:00:00:01" ? 0 : 1;
        // ordered_json compares the order of the keys too, so a renamed, added or reordered key
        // fails here.
        EXPECT_EQ(results[moved], nlohmann::ordered_json({{"mac", "02:00:00:00:00:01"},
                                                          {"old_ip", c.from},
                                                          {"ip", c.to},
                                                          {"result", "OK"}}));
        EXPECT_EQ(results[1 - moved]["ip"], "127.0.0.6");  // unchanged in the file: sent as it was
        EXPECT_EQ(results[1 - moved]["result"], "OK");
        EXPECT_NE(err.str().find("MAC Address        Old Address"), std::string::npos);
        EXPECT_TRUE(sim.Devices().FindByIp(Ip(c.to)).has_value()) << c.format;
    }
}

TEST_F(AssignScriptsTest, OnATerminalThePlanAndItsCheckComeBeforeThePassword) {
    LoopbackSimulator sim({LoopbackDevice(1, "127.0.0.5")});
    const std::string plan =
        Write("plan.csv", "mac,ip,netmask,gateway\n02:00:00:00:00:01,127.0.0.60,255.0.0.0,\n");
    std::istringstream password("secret\n");
    std::ostringstream both;  // standard output and the terminal in the order written
    EXPECT_EQ(
        RunAssignCommand(WithEndpoints({"--from", plan, "--force"}), password, true, both, both),
        0);
    const std::string text = both.str();
    // The plan file does not name the old address, so it has to come from the scan. It is padded
    // to the 11 characters of its heading: 9 of text, 2 of padding, then 2 between the columns.
    const size_t table = text.find("02:00:00:00:00:01  127.0.0.5    127.0.0.60");
    const size_t verdict = text.find("Settings check: sent anyway (--force) despite");
    const size_t prompt = text.find("Password: ");
    const size_t result = text.find("MAC Address        Old Address  New Address  Result");
    ASSERT_NE(table, std::string::npos) << text;
    ASSERT_NE(prompt, std::string::npos) << text;
    EXPECT_LT(table, verdict) << text;
    // A missing verdict is caught here, because npos is greater than the offset of the prompt.
    EXPECT_LT(verdict, prompt) << text;
    EXPECT_LT(prompt, result) << text;

    // A refused plan asks for no password at all.
    std::istringstream unused("secret\n");
    std::ostringstream refused;
    // The same plan without --force: its loopback address is enough for the settings check to
    // refuse it with status 2.
    EXPECT_EQ(RunAssignCommand(WithEndpoints({"--from", plan}), unused, true, refused, refused), 2);
    EXPECT_EQ(refused.str().find("Password:"), std::string::npos) << refused.str();
    EXPECT_NE(refused.str().find("nothing sent; --force sends it anyway"), std::string::npos);
}

TEST_F(AssignScriptsTest, ConfigureOnATerminalShowsTheChangeBeforeThePassword) {
    LoopbackSimulator sim({LoopbackDevice(1, "127.0.0.5")});
    std::istringstream password("secret\n");
    std::ostringstream both;
    EXPECT_EQ(
        RunConfigureCommand(WithEndpoints({"02:00:00:00:00:01", "--ip", "127.0.0.70", "--netmask",
                                           "255.0.0.0", "--gateway", "127.0.0.1", "--force"}),
                            password, true, both, both),
        0);
    const std::string text = both.str();
    // One search string runs across the line break, so the verdict has to follow the change line
    // directly.
    const size_t change = text.find(
        "02:00:00:00:00:01: 127.0.0.5 -> 127.0.0.70, netmask 255.0.0.0, gateway 127.0.0.1\n"
        "Settings check: sent anyway (--force) despite ");
    ASSERT_NE(change, std::string::npos) << text;
    EXPECT_LT(change, text.find("Password: ")) << text;
    // Asks the simulator itself, since the change is printed before anything is sent.
    EXPECT_TRUE(sim.Devices().FindByIp(Ip("127.0.0.70")).has_value());
}

}  // namespace
