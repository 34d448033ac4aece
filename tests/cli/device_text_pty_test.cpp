// A device whose version and name carry escape sequences, a bell and a right-to-left override:
// every path that prints them on a terminal (the table, CSV and JSON on standard output, the
// transfer log's "Firmware Version:" line of both transfer commands, configure's list) shows
// them escaped, while a pipe and a file get the device's bytes exactly.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/cli/pty_run.h"
#include "tests/support/loopback_endpoints.h"
#include "tests/transfer/transfer_test_support.h"

namespace {

using namespace transfer_test;

// What the device sends, and how a terminal must show it.
const std::string kRawVersion = "V1\x1b]0;owned\x07\xE2\x80\xAEX";
const std::string kShownVersion = "V1\\x1B]0;owned\\x07\\xE2\\x80\\xAEX";
const std::string kRawName = "cam\x1b[2J";
const std::string kShownName = "cam\\x1B[2J";

class DeviceTextPtyTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string config = dir.File("devices.json");
        std::ofstream(config) << R"([{"mac":"02:00:00:04:0E:07","ip":"127.0.7.7",)"
                              << R"("version":"V1\u001b]0;owned\u0007\u202eX",)"
                              << R"("dhcp_name":"cam\u001b[2J"}])";
        std::string error;
        ASSERT_TRUE(sim.Start(config, &error)) << error;
        firmware = dir.File("fw.bin");
        WriteBytes(firmware, PatternBytes(4096, 3));
    }

    PtyResult Cli(std::vector<std::string> args, bool outputOnTerminal) {
        std::vector<std::string> argv{KANDREL_CLI_PATH};
        argv.insert(argv.end(), args.begin(), args.end());
        return RunOnPty(WithLoopbackEndpoints(std::move(argv), std::to_string(sim.Port())),
                        outputOnTerminal, std::chrono::seconds(60));
    }

    TempDir dir;
    DevsimProcess sim;
    std::string firmware;
};

struct TerminalPath {
    const char* name;
    std::vector<std::string> args;  // "%d" stands for the test's folder
    int exitCode;
    std::vector<std::string> shown;  // texts the terminal must show
};

TEST_F(DeviceTextPtyTest, EveryPathEscapesOnATerminal) {
    const std::string folder = dir.Path().string();
    const TerminalPath paths[] = {
        {"scan table", {"scan"}, 0, {kShownVersion, kShownName}},
        {"scan csv", {"scan", "--format", "csv"}, 0, {kShownVersion, "," + kShownName + ","}},
        {"scan json", {"scan", "--format", "json"}, 0, {"\\xE2\\x80\\xAEX"}},
        {"config-download log",
         {"config-download", "02:00:00:04:0E:07", "%d/device.cfg", "--no-progress"},
         0,
         {"Firmware Version:" + kShownVersion + "\r\n"}},
        // The device protocol carries no configuration upload: status 1 after the log.
        {"config-upload log",
         {"config-upload", "02:00:00:04:0E:07", "%d/fw.bin", "--no-progress"},
         1,
         {"Firmware Version:" + kShownVersion + "\r\n"}},
        {"firmware-upload log",
         {"firmware-upload", "02:00:00:04:0E:07", "%d/fw.bin", "--no-progress"},
         0,
         {"Firmware Version:" + kShownVersion + "\r\n"}},
        {"configure's list",
         {"configure", "02:00:00:04:0E:99", "--ip", "127.0.7.91", "--netmask", "255.0.0.0",
          "--gateway", "127.0.0.1", "--format", "csv"},
         1,
         {kShownVersion, kShownName}},
    };
    for (const TerminalPath& path : paths) {
        SCOPED_TRACE(path.name);
        std::vector<std::string> args = path.args;
        for (std::string& arg : args) {
            if (arg.rfind("%d", 0) == 0) arg = folder + arg.substr(2);
        }
        const PtyResult r = Cli(args, true);
        EXPECT_EQ(r.exitCode, path.exitCode) << r.terminal;
        for (const std::string& text : path.shown) {
            EXPECT_NE(r.terminal.find(text), std::string::npos) << text << "\n" << r.terminal;
        }
        EXPECT_EQ(r.terminal.find('\x1b'), std::string::npos) << r.terminal;
        EXPECT_EQ(r.terminal.find('\x07'), std::string::npos) << r.terminal;
        EXPECT_EQ(r.terminal.find("\xE2\x80\xAE"), std::string::npos) << r.terminal;
    }
}

TEST_F(DeviceTextPtyTest, PipesAndFilesGetTheDevicesBytes) {
    PtyResult r = Cli({"scan", "--format", "csv"}, false);
    EXPECT_EQ(r.exitCode, 0) << r.terminal;
    EXPECT_NE(r.out.find("," + kRawName + ","), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("," + kRawVersion + ","), std::string::npos) << r.out;

    const std::string list = dir.File("list.csv");
    r = Cli({"scan", "--format", "csv", "--output", list}, true);
    EXPECT_EQ(r.exitCode, 0) << r.terminal;
    const auto bytes = ReadBytes(list);
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_NE(text.find("," + kRawName + ","), std::string::npos) << text;
    EXPECT_NE(text.find("," + kRawVersion + ","), std::string::npos) << text;

    r = Cli({"config-download", "02:00:00:04:0E:07", dir.File("device.cfg"), "--no-progress"},
            false);
    EXPECT_EQ(r.exitCode, 0) << r.terminal;
    EXPECT_NE(r.out.find("Firmware Version:" + kRawVersion + "\n"), std::string::npos) << r.out;
}

}  // namespace
