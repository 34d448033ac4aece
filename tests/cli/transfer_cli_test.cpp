// kandrel-cli firmware-upload, config-download and config-upload as black boxes against
// kandrel-devsim on loopback.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/transfer/transfer_test_support.h"

namespace {

using namespace transfer_test;

class TransferCliTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string config = dir.File("devices.json");
        std::ofstream(config) << R"([
            {"mac":"02:00:00:00:0A:01","ip":"127.0.3.1","version":"V3.0",
             "transfer":{"store_dir":")" +
                                     dir.Path().string() + R"("}},
            {"mac":"02:00:00:00:0A:02","ip":"127.0.3.2","version":"V3.0",
             "transfer":{"statuses":[2,6],"config_text":"a=1\nb=2\n"}}])";
        std::string error;
        ASSERT_TRUE(sim.Start(config, &error)) << error;
    }

    ProgramResult Cli(const std::vector<std::string>& args) {
        std::vector<std::string> argv{KANDREL_CLI_PATH};
        argv.insert(argv.end(), args.begin(), args.end());
        for (const char* option :
             {"--broadcast", "127.255.255.255", "--local-port", "0", "--port"}) {
            argv.emplace_back(option);
        }
        argv.push_back(std::to_string(sim.Port()));
        return RunProgram(argv, std::chrono::seconds(60));
    }

    TempDir dir;
    DevsimProcess sim;
};

TEST_F(TransferCliTest, FirmwareUploadByLowerCaseMac) {
    const std::string path = dir.File("fw.bin");
    const auto image = PatternBytes(70000, 1);
    WriteBytes(path, image);
    const ProgramResult r = Cli({"firmware-upload", "02:00:00:00:0a:01", path});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out,
              "Upload Firmware!\nDevice Mac Address:02:00:00:00:0A:01\nFirmware Version:V3.0\n"
              "Ip Address:127.0.3.1\nOpening  file '" +
                  path +
                  "'.\nReading file data.\nClosing file.\nConnecting to  127.0.3.1\nConnected!\n"
                  "Uploading...\nStatus reply: Ready!\nStatus reply: Flashing started!\n"
                  "Status reply: Flashing ready!\nSystem rebooting...\n");
    EXPECT_EQ(ReadBytes(dir.File("firmware-127.0.3.1.bin")), image);
}

TEST_F(TransferCliTest, RefusedFirmwareExitsWithOne) {
    const std::string path = dir.File("fw.bin");
    WriteBytes(path, PatternBytes(100, 2));
    const ProgramResult r = Cli({"firmware-upload", "127.0.3.2", path});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.out.find("Status reply: invalid checksum!\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("System rebooting..."), std::string::npos);
}

TEST_F(TransferCliTest, ConfigDownloadByIpWritesTheFile) {
    const std::string path = dir.File("device.cfg");
    const ProgramResult r = Cli({"config-download", "127.0.3.2", path});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("Connected!\nOpening  file '" + path +
                         "'.\nWriting data...\n"
                         "Closing file.\n"),
              std::string::npos)
        << r.out;
    const auto bytes = ReadBytes(path);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "a=1\nb=2\n");
}

TEST_F(TransferCliTest, ConfigUploadMakesAnEmptyConnection) {
    const std::string path = dir.File("up.cfg");
    WriteBytes(path, {'x'});
    const ProgramResult r = Cli({"config-upload", "02:00:00:00:0A:01", path});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, 22), "Upload Configuration!\n");
    EXPECT_TRUE(r.out.ends_with("Connecting to  127.0.3.1\nConnected!\n")) << r.out;
    EXPECT_NE(sim.WaitForEvent("tcp-empty", std::chrono::seconds(10)), "");
}

TEST_F(TransferCliTest, UnknownDeviceIsOneLineOnStandardError) {
    const ProgramResult r = Cli({"config-download", "02:00:00:00:0A:99", dir.File("x.cfg")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.empty()) << r.out;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir.File("x.cfg")));
}

TEST_F(TransferCliTest, UsageErrorsExitWithTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {"firmware-upload"},
        {"firmware-upload", "02:00:00:00:0A:01"},
        {"config-upload", "02:00:00:00:0A:01", "a", "b"},
        {"config-download", "not-a-device", "x.cfg"},
        {"config-download", "02:00:00:00:0A", "x.cfg"},
        {"config-upload", "127.0.3.1", "x.cfg", "--bogus"},
    };
    for (const auto& args : cases) {
        const ProgramResult r = Cli(args);
        EXPECT_EQ(r.exitCode, 2) << args.size() << " " << args.back();
        EXPECT_FALSE(r.err.empty());
    }
    std::vector<std::string> argv{KANDREL_CLI_PATH, "config-upload", "127.0.3.1", "x",
                                  "--port",         "99999"};
    EXPECT_EQ(RunProgram(argv, std::chrono::seconds(30)).exitCode, 2);
}

TEST_F(TransferCliTest, HelpPrintsUsage) {
    const ProgramResult r =
        RunProgram({KANDREL_CLI_PATH, "firmware-upload", "--help"}, std::chrono::seconds(30));
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find("usage: kandrel-cli firmware-upload DEVICE FILE"), std::string::npos);
}

}  // namespace
