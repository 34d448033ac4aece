// Progress of transfers on a terminal: kandrel-cli runs with standard error on a
// pseudo-terminal against kandrel-devsim on loopback. The progress lines appear there, with
// --no-progress they do not, and log lines sharing the terminal stay whole; Ctrl-C ends watch
// with status 0.
#include <gtest/gtest.h>

#include <signal.h>

#include <fstream>

#include "tests/cli/pty_run.h"
#include "tests/support/child_process.h"
#include "tests/support/loopback_endpoints.h"
#include "tests/transfer/transfer_test_support.h"

namespace {

using namespace transfer_test;

class ProgressPtyTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string config = dir.File("devices.json");
        std::ofstream(config) << R"([
            {"mac":"02:00:00:04:0E:01","ip":"127.0.7.1","version":"V5",
             "transfer":{"config_size":300000}},
            {"mac":"02:00:00:04:0E:02","ip":"127.0.7.2","version":"V5"}])";
        std::string error;
        ASSERT_TRUE(sim.Start(config, &error)) << error;
        firmware = dir.File("fw.bin");
        WriteBytes(firmware, PatternBytes(2 << 20, 3));
    }

    PtyResult Cli(std::vector<std::string> args, bool outputOnTerminal) {
        std::vector<std::string> argv{KANDREL_CLI_PATH};
        argv.insert(argv.end(), args.begin(), args.end());
        return RunOnPty(WithLoopbackEndpoints(std::move(argv), std::to_string(sim.Port())),
                        outputOnTerminal, std::chrono::seconds(120));
    }

    TempDir dir;
    DevsimProcess sim;
    std::string firmware;
};

TEST_F(ProgressPtyTest, FirmwareToTwoDevicesShowsALinePerDevice) {
    const PtyResult r =
        Cli({"firmware-upload", "02:00:00:04:0E:01", "02:00:00:04:0E:02", firmware}, false);
    EXPECT_EQ(r.exitCode, 0) << r.terminal;
    for (const char* mac : {"02:00:00:04:0E:01", "02:00:00:04:0E:02"}) {
        // The last state of each device stays on the terminal.
        EXPECT_NE(r.terminal.find(std::string(mac) + "  2.0 MiB / 2.0 MiB  100%  "),
                  std::string::npos)
            << r.terminal;
    }
    EXPECT_NE(r.terminal.find("  done\r\n"), std::string::npos) << r.terminal;
    EXPECT_NE(r.terminal.find("waiting for the device"), std::string::npos) << r.terminal;
    EXPECT_NE(r.terminal.find("\x1b[J"), std::string::npos) << r.terminal;
    // Standard output, a pipe here, holds the log and the table only.
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("MiB"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("[02:00:00:04:0E:02] System rebooting...\n"), std::string::npos);
}

TEST_F(ProgressPtyTest, ConfigDownloadShowsProgress) {
    const std::string path = dir.File("device.cfg");
    const PtyResult r = Cli({"config-download", "02:00:00:04:0E:01", path}, false);
    EXPECT_EQ(r.exitCode, 0) << r.terminal;
    EXPECT_NE(r.terminal.find("02:00:00:04:0E:01  293.0 KiB / 293.0 KiB  100%  "),
              std::string::npos)
        << r.terminal;
    EXPECT_NE(r.terminal.find("  done\r\n"), std::string::npos) << r.terminal;
    EXPECT_EQ(ReadBytes(path).size(), 300000u);
}

TEST_F(ProgressPtyTest, NoProgressPrintsNothingExtra) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"firmware-upload", "02:00:00:04:0E:01", "02:00:00:04:0E:02",
                                   firmware, "--no-progress"},
          std::vector<std::string>{"firmware-upload", "02:00:00:04:0E:02", firmware,
                                   "--no-progress"},
          std::vector<std::string>{"config-download", "02:00:00:04:0E:01", dir.File("x.cfg"),
                                   "--no-progress"}}) {
        SCOPED_TRACE(args[0] + " " + std::to_string(args.size()));
        const PtyResult r = Cli(args, false);
        EXPECT_EQ(r.exitCode, 0) << r.terminal;
        EXPECT_EQ(r.terminal, "");
        EXPECT_FALSE(r.out.empty());
    }
}

TEST_F(ProgressPtyTest, LogLinesSharingTheTerminalStayWhole) {
    const PtyResult r =
        Cli({"firmware-upload", "02:00:00:04:0E:01", "02:00:00:04:0E:02", firmware}, true);
    EXPECT_EQ(r.exitCode, 0) << r.terminal;
    // Each log line arrives in one piece and ends its own line; the progress block is erased
    // before it and drawn again after it.
    for (const char* mac : {"02:00:00:04:0E:01", "02:00:00:04:0E:02"}) {
        for (const char* line : {"Connected!", "Uploading...", "Status reply: Flashing ready!",
                                 "System rebooting..."}) {
            const std::string whole = "[" + std::string(mac) + "] " + line + "\r\n";
            EXPECT_NE(r.terminal.find(whole), std::string::npos) << whole << "\n" << r.terminal;
        }
    }
    EXPECT_NE(r.terminal.find("RESULT"), std::string::npos);
}

// Ctrl-C at a terminal sends SIGINT: watch ends the scan it is in and exits with status 0.
TEST_F(ProgressPtyTest, WatchEndsWithZeroOnCtrlC) {
    CChildProcess watch;
    ASSERT_TRUE(watch.Start(
        WithLoopbackEndpoints({KANDREL_CLI_PATH, "watch", "--every", "1", "--format", "json"},
                              std::to_string(sim.Port()))));
    ASSERT_TRUE(watch.WaitForLine("{\"event\":\"new\"", std::chrono::seconds(20)).has_value())
        << watch.Errors();
    ASSERT_EQ(::kill(static_cast<pid_t>(watch.Process()), SIGINT), 0);
    EXPECT_EQ(watch.Wait(std::chrono::seconds(20)), std::optional<int>(0)) << watch.Errors();
}

}  // namespace
