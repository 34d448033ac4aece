// The fleet commands for scripts as a black box against kandrel-devsim on loopback: a dry run
// of a firmware upload, the shell-style version pattern, the result tables as JSON, and
// kandrel-cli backup with its files, table and exit status.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "cli/transfer/backup_run.h"
#include "tests/support/loopback_endpoints.h"
#include "tests/support/wine_check.h"
#include "tests/transfer/transfer_test_support.h"

namespace {

using namespace transfer_test;

// Each fixture test starts a simulator process serving three devices that differ in version, runs
// the command-line program as a child process against it, and compares exit status, output and
// files. Effects on the device side are read in two ways: image files found in the simulator's
// store folder, and events waited for on the simulator. One temporary folder holds the device
// list, the image, the store and the backup folder. The last test needs no processes and checks
// the backup file name by itself.
const char kA[] = "02:00:00:04:0F:01";
const char kB[] = "02:00:00:04:0F:02";
const char kC[] = "02:00:00:04:0F:03";

class FleetScriptsTest : public ::testing::Test {
protected:
    // A skip or a failed ASSERT in here also keeps the test body from running, so the bodies can
    // count on a started simulator.
    void SetUp() override {
        if (RunningUnderWine()) GTEST_SKIP() << kWineUdpSourceLimit;
        // A JSON fragment without braces, spliced into each "transfer" object. generic_string()
        // writes forward slashes, so a Windows path brings no backslashes that JSON would read as
        // escapes.
        const std::string store = R"("store_dir":")" + dir.Path().generic_string() + "\"";
        // The stream is a temporary: it is closed, and the file complete, at the end of this
        // statement, before the simulator is given the path. Only the second device has
        // bad_checksum, which makes its backup fail.
        std::ofstream(dir.File("devices.json")) << R"([
            {"mac":"02:00:00:04:0F:01","ip":"127.0.8.1","version":"T3300 V2.1",
             "transfer":{)" + store + R"(,"config_text":"a=1\n"}},
            {"mac":"02:00:00:04:0F:02","ip":"127.0.8.2","version":"T3300 V2.10",
             "transfer":{)" + store + R"(,"config_text":"b=2\n","bad_checksum":true}},
            {"mac":"02:00:00:04:0F:03","ip":"127.0.8.3","version":"T3300 V3.0",
             "transfer":{)" + store + R"(,"config_text":"c=3\n"}}])";
        std::string error;
        ASSERT_TRUE(sim.Start(dir.File("devices.json"), &error)) << error;
        firmware = dir.File("fw.bin");
        WriteBytes(firmware, PatternBytes(90000, 4));
        backups = dir.Path() / "backups";
        std::filesystem::create_directories(backups);
    }

    ProgramResult Cli(std::vector<std::string> args) {
        std::vector<std::string> argv{KANDREL_CLI_PATH};
        argv.insert(argv.end(), args.begin(), args.end());
        return RunProgram(WithLoopbackEndpoints(std::move(argv), std::to_string(sim.Port())),
                          std::chrono::seconds(120));
    }

    bool Received(const char* ip) const {
        return std::filesystem::exists(dir.File(std::string("firmware-") + ip + ".bin"));
    }

    // Keeps the order of the rows, so comparing the result checks the order of the devices as well
    // as which ones they are.
    static std::vector<std::string> Macs(const nlohmann::json& rows) {
        std::vector<std::string> macs;
        for (const auto& row : rows) macs.push_back(row["mac"]);
        return macs;
    }

    // Declared before sim, so the folder object is destroyed after the simulator that uses its
    // files.
    TempDir dir;
    DevsimProcess sim;
    std::string firmware;
    std::filesystem::path backups;
};

TEST_F(FleetScriptsTest, AllVersionTakesAShellPattern) {
    struct Case {
        const char* pattern;
        std::vector<std::string> macs;
    };
    // The pattern has to cover the whole version: "V2.?" takes V2.1 but not V2.10, which has one
    // character too many, while "1?" at the end needs that extra character and so takes V2.10
    // alone. In "V2\\.1?" the program receives a single backslash, which makes the dot literal.
    const Case cases[] = {
        {"T3300 V2.*", {kA, kB}}, {"T3300 V2.?", {kA}}, {"T3300 V[23].[0-1]", {kA, kC}},
        {"T3300 V2.1", {kA}},     {"*", {kA, kB, kC}},  {"t3300*", {}},
        {"T3300 V[!2]*", {kC}},   {"*V2\\.1?", {kB}},
    };
    for (const Case& c : cases) {
        const ProgramResult r = Cli({"firmware-upload", "--dry-run", "--format", "json",
                                     "--all-version", c.pattern, firmware});
        if (c.macs.empty()) {
            EXPECT_EQ(r.exitCode, 1) << c.pattern;
            EXPECT_NE(r.err.find("no device with a version matching '" + std::string(c.pattern)),
                      std::string::npos)
                << r.err;
            continue;
        }
        // ASSERT rather than EXPECT, because parsing the output of a failed run could throw.
        ASSERT_EQ(r.exitCode, 0) << c.pattern << ": " << r.err;
        EXPECT_EQ(Macs(nlohmann::json::parse(r.out)), c.macs) << c.pattern;
    }
    EXPECT_FALSE(Received("127.0.8.1") || Received("127.0.8.2") || Received("127.0.8.3"));
}

TEST_F(FleetScriptsTest, DryRunListsTheDevicesAndSendsNothing) {
    // Devices are picked by MAC and by address in one call; the third MAC belongs to no simulated
    // device.
    const ProgramResult r =
        Cli({"firmware-upload", "--dry-run", kA, "127.0.8.3", "02:00:00:04:0F:99", firmware});
    EXPECT_EQ(r.exitCode, 1) << r.err;  // one DEVICE did not answer
    EXPECT_EQ(r.out,
              "MAC                ADDRESS    RESULT                         LAST STATUS\n"
              "02:00:00:04:0F:01  127.0.8.1  would get the image (dry run)  -\n"
              "02:00:00:04:0F:03  127.0.8.3  would get the image (dry run)  -\n"
              "02:00:00:04:0F:99  -          not found                      -\n");
    // One device alone takes the same way.
    const ProgramResult one = Cli({"firmware-upload", "--dry-run", kB, firmware});
    EXPECT_EQ(one.exitCode, 0) << one.err;
    EXPECT_NE(one.out.find("02:00:00:04:0F:02  127.0.8.2  would get the image (dry run)"),
              std::string::npos)
        << one.out;
    EXPECT_FALSE(Received("127.0.8.1") || Received("127.0.8.2") || Received("127.0.8.3"));
    EXPECT_EQ(sim.WaitForEvent("tcp", std::chrono::milliseconds(200)), "");
}

TEST_F(FleetScriptsTest, FirmwareResultsAsJsonWithTheLogOnStandardError) {
    const ProgramResult r = Cli({"firmware-upload", "--format", "json", kA, firmware});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // ordered_json compares objects with their key order, so the check below also fixes the order
    // of the fields. Parsing the whole output shows that no log line is mixed into it.
    const auto rows = nlohmann::ordered_json::parse(r.out);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0],
              nlohmann::ordered_json(
                  {{"mac", kA}, {"ip", "127.0.8.1"}, {"result", "done"}, {"last_status", 9}}));
    EXPECT_NE(r.err.find("Status reply: Flashing ready!"), std::string::npos) << r.err;
    EXPECT_TRUE(Received("127.0.8.1"));
}

TEST_F(FleetScriptsTest, BackupSavesEachDeviceByMacAndDay) {
    // Without named devices the run covers all three, and the two good ones must be saved although
    // the other fails.
    const ProgramResult r = Cli({"backup", backups.string(), "--jobs", "2"});
    EXPECT_EQ(r.exitCode, 1) << r.err;  // one device sends a bad checksum
    const std::time_t now = std::time(nullptr);
    // Builds the expected path with the same function the backup code offers; the form of the name
    // itself is pinned by BackupFileNameTest.
    const auto fileOf = [&](const char* mac) {
        return (backups / CBackupRun::FileName(mac, now)).string();
    };
    const auto text = [](const std::string& path) {
        const std::vector<uint8_t> bytes = ReadBytes(path);
        return std::string(bytes.begin(), bytes.end());
    };
    EXPECT_EQ(text(fileOf(kA)), "a=1\n");
    EXPECT_EQ(text(fileOf(kC)), "c=3\n");
    EXPECT_FALSE(std::filesystem::exists(fileOf(kB)));
    EXPECT_NE(r.out.find("MAC Address        Address    File"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(std::string(kA) + "  127.0.8.1  " + fileOf(kA) + "  saved\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find(std::string(kB) + "  127.0.8.2  -"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("failed: checksum failed"), std::string::npos) << r.out;
    // Compared as a whole, so nothing but this summary may appear on standard error.
    EXPECT_EQ(r.err, "kandrel-cli backup: 1 of 3 devices not saved\n");
}

TEST_F(FleetScriptsTest, BackupOfNamedDevicesAsJsonExitsZeroWhenAllSaved) {
    const ProgramResult r = Cli({"backup", backups.string(), "127.0.8.3", kA, "--format", "json"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto rows = nlohmann::json::parse(r.out);
    // The rows follow the order of the arguments, not that of the device list.
    EXPECT_EQ(Macs(rows), (std::vector<std::string>{kC, kA}));
    for (const auto& row : rows) {
        EXPECT_EQ(row["result"], "saved") << row;
        EXPECT_TRUE(std::filesystem::exists(row["file"].get<std::string>())) << row;
    }
    // Counts every entry in the folder, so a leftover partial or temporary file would fail the
    // test too.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(backups),
                            std::filesystem::directory_iterator()),
              2);
}

TEST_F(FleetScriptsTest, BackupIntoAFolderThatCannotBeWrittenFailsBeforeTheScan) {
    for (const std::string& folder :
         {(backups / "missing").string(), firmware /* a file, not a folder */}) {
        const ProgramResult r = Cli({"backup", folder});
        EXPECT_EQ(r.exitCode, 1) << folder;
        EXPECT_NE(r.err.find("'" + folder + "'"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    // Finding no request event within the wait shows that the run ended before any device was
    // asked.
    EXPECT_EQ(sim.WaitForEvent("request from", std::chrono::milliseconds(200)), "");
}

// Both times sit near a day boundary. 1700000000 is 22:13:20 UTC on 14 November, so local time two
// hours ahead would already give the 15th, and at 0 any zone behind UTC would give 1969-12-31.
TEST(BackupFileNameTest, MacWithDashesAndTheUtcDay) {
    EXPECT_EQ(CBackupRun::FileName("02:00:00:04:0F:01", 0), "02-00-00-04-0F-01_1970-01-01.cfg");
    EXPECT_EQ(CBackupRun::FileName("02:00:00:04:0F:01", 1700000000),
              "02-00-00-04-0F-01_2023-11-14.cfg");
}

}  // namespace
