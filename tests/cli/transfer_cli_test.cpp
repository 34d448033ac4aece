// kandrel-cli firmware-upload, config-download and config-upload as black boxes against
// kandrel-devsim on loopback.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/loopback_endpoints.h"
#include "tests/support/wine_check.h"
#include "tests/transfer/transfer_test_support.h"

namespace {

using namespace transfer_test;

// Starts a simulator process for each test and runs the command-line program as a second process,
// so the checks rest on exit codes, the two output streams and the files left behind.
class TransferCliTest : public ::testing::Test {
protected:
    // Each device plays one part. The first stores uploads in the test's folder, the second
    // replies with status 2 and then 6 to an upload and holds a two-line configuration, and the
    // last three spoil a download: by a bad checksum, by a connection cut after 5 bytes and by a
    // stall of 8 seconds.
    void SetUp() override {
        StartSim(R"([
            {"mac":"02:00:00:04:0A:01","ip":"127.0.3.1","version":"V3.0",
             "transfer":{"store_dir":")" +
                 dir.Path().generic_string() + R"("}},
            {"mac":"02:00:00:04:0A:02","ip":"127.0.3.2","version":"V3.0",
             "transfer":{"statuses":[2,6],"config_text":"a=1\nb=2\n"}},
            {"mac":"02:00:00:04:0A:03","ip":"127.0.3.3",
             "transfer":{"config_text":"a=1\n","bad_checksum":true}},
            {"mac":"02:00:00:04:0A:04","ip":"127.0.3.4",
             "transfer":{"config_text":"a=1\n","cut_payload_after":5}},
            {"mac":"02:00:00:04:0A:05","ip":"127.0.3.5",
             "transfer":{"config_text":"a=1\n","stall_ms":8000}}])");
    }

    // Writes the device list to a file and starts the simulator on it. Derived fixtures call this
    // from their own SetUp instead of the base one, so that one list is started per test.
    void StartSim(const std::string& devices) {
        const std::string config = dir.File("devices.json");
        std::ofstream(config) << devices;
        std::string error;
        ASSERT_TRUE(sim.Start(config, &error)) << error;
    }

    // Runs the program with the endpoints turned to the simulator's port. The 60 seconds bound the
    // whole run, well above the 3-second time-out that one of the failure rows waits for.
    ProgramResult Cli(const std::vector<std::string>& args) {
        std::vector<std::string> argv{KANDREL_CLI_PATH};
        argv.insert(argv.end(), args.begin(), args.end());
        return RunProgram(WithLoopbackEndpoints(std::move(argv), std::to_string(sim.Port())),
                          std::chrono::seconds(60));
    }

    // Declared before the simulator and so destroyed after it: the folder with the device list and
    // the stored uploads outlasts the object that uses it.
    TempDir dir;
    DevsimProcess sim;
};

TEST_F(TransferCliTest, FirmwareUploadByLowerCaseMac) {
    // The command finds the device by a scan first and connects to the address it answered from.
    if (RunningUnderWine()) GTEST_SKIP() << kWineUdpSourceLimit;
    const std::string path = dir.File("fw.bin");
    // 70000 bytes do not fit a 16-bit length (65535 at most), so an upload that counted in 16 bits
    // would show up here.
    const auto image = PatternBytes(70000, 1);
    WriteBytes(path, image);
    // The MAC is typed in lower case, while the expected log shows it in upper case: the match
    // ignores case and the log does not echo the argument.
    const ProgramResult r = Cli({"firmware-upload", "02:00:00:04:0a:01", path});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The whole log is compared, in order: the file is read and closed before the connection is
    // made, and the three status replies come before the reboot line.
    EXPECT_EQ(r.out,
              "Upload Firmware!\nDevice Mac Address:02:00:00:04:0A:01\nFirmware Version:V3.0\n"
              "Ip Address:127.0.3.1\nOpening  file '" +
                  path +
                  "'.\nReading file data.\nClosing file.\nConnecting to  127.0.3.1\nConnected!\n"
                  "Uploading...\nStatus reply: Ready!\nStatus reply: Flashing started!\n"
                  "Status reply: Flashing ready!\nSystem rebooting...\n");
    // The simulator names the stored file by the device's address, and its contents must equal the
    // image sent.
    EXPECT_EQ(ReadBytes(dir.File("firmware-127.0.3.1.bin")), image);
}

TEST_F(TransferCliTest, RefusedFirmwareExitsWithOne) {
    // The command finds the device by a scan first and connects to the address it answered from.
    if (RunningUnderWine()) GTEST_SKIP() << kWineUdpSourceLimit;
    const std::string path = dir.File("fw.bin");
    WriteBytes(path, PatternBytes(100, 2));
    // This device's second status, 6, is the one printed as an invalid checksum.
    const ProgramResult r = Cli({"firmware-upload", "127.0.3.2", path});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.out.find("Status reply: invalid checksum!\n"), std::string::npos) << r.out;
    // The reboot line belongs to a finished upload, so a refused one must not print it.
    EXPECT_EQ(r.out.find("System rebooting..."), std::string::npos);
}

TEST_F(TransferCliTest, ConfigDownloadByIpWritesTheFile) {
    // The command finds the device by a scan first and connects to the address it answered from.
    if (RunningUnderWine()) GTEST_SKIP() << kWineUdpSourceLimit;
    const std::string path = dir.File("device.cfg");
    const ProgramResult r = Cli({"config-download", "127.0.3.2", path});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // These lines must follow one another directly: the local file is opened after the connection
    // stands.
    EXPECT_NE(r.out.find("Connected!\nOpening  file '" + path +
                         "'.\nWriting data...\n"
                         "Closing file.\n"),
              std::string::npos)
        << r.out;
    const auto bytes = ReadBytes(path);
    // The file holds the configuration text alone, with its line feeds unchanged and nothing of
    // the transfer's framing.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "a=1\nb=2\n");
}

TEST_F(TransferCliTest, ConfigUploadMakesAnEmptyConnectionAndSaysSo) {
    // The command finds the device by a scan first and connects to the address it answered from.
    if (RunningUnderWine()) GTEST_SKIP() << kWineUdpSourceLimit;
    const std::string path = dir.File("up.cfg");
    // The file has content, so the empty connection is not due to an empty file.
    WriteBytes(path, {'x'});
    const ProgramResult r = Cli({"config-upload", "02:00:00:04:0A:01", path});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(r.err,
              "kandrel-cli config-upload: the device protocol carries no configuration upload; "
              "nothing was sent\n");
    // 22 is the length of the heading with its line feed: 6 for "Upload", 1 for the space, 14 for
    // "Configuration!" and 1 for the line end.
    EXPECT_EQ(r.out.substr(0, 22), "Upload Configuration!\n");
    // The log has to stop at the connection, with no line that claims an upload.
    EXPECT_TRUE(r.out.ends_with("Connecting to  127.0.3.1\nConnected!\n")) << r.out;
    // The simulator is a separate process and may report the connection after the program has
    // already exited, so the test waits up to 10 seconds for the event.
    EXPECT_NE(sim.WaitForEvent("tcp-empty", std::chrono::seconds(10)), "");
}

TEST_F(TransferCliTest, UnknownDeviceIsOneLineOnStandardError) {
    // No simulated device has a MAC ending in 99. That holds whatever address the devices answer
    // from, so this test runs under Wine too.
    const ProgramResult r = Cli({"config-download", "02:00:00:04:0A:99", dir.File("x.cfg")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.empty()) << r.out;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    // A failed lookup must not leave an empty file at the download path.
    EXPECT_FALSE(std::filesystem::exists(dir.File("x.cfg")));
}

// Every failure ends with one line on standard error that says why; the log stays on standard
// output. The local file is checked before anything goes on the network.
TEST_F(TransferCliTest, FailuresEndWithOneLineSayingWhy) {
    // The rows share these local files. The firmware file is valid, so its row fails because of
    // the device's reply; the empty one exists and can be opened, so its row gets as far as the
    // job before it fails.
    const std::string firmware = dir.File("fw.bin");
    WriteBytes(firmware, PatternBytes(100, 2));
    const std::string empty = dir.File("empty.bin");
    WriteBytes(empty, {});
    const std::string d = dir.Path().string();
    // One failing call with the outcome expected of it. Rows with logged set to false fail before
    // the job starts.
    struct Row {
        const char* name;
        std::vector<std::string> args;
        std::string reason;       // the whole last line of standard error
        bool logged;              // whether the job ran and logged on standard output
        bool ownAddress = false;  // the device must answer the scan from its own address
    };
    // The first three rows fail on the local path and the fourth on the lookup. The rest reach the
    // job, and their reasons follow from the device settings: the cut after 5 bytes is reported as
    // "after 5 bytes", and the 8-second stall outlasts the limit of 3 seconds.
    const Row rows[] = {
        {"missing upload file",
         {"firmware-upload", "02:00:00:04:0A:01", d + "/missing.bin"},
         "kandrel-cli firmware-upload: cannot open the file '" + d +
             "/missing.bin': open failed: No such file or directory",
         false},
        {"folder as upload file",
         {"config-upload", "02:00:00:04:0A:01", d},
         "kandrel-cli config-upload: cannot open the file '" + d + "': open failed: Is a directory",
         false},
        {"missing download folder",
         {"config-download", "127.0.3.2", d + "/no/x.cfg"},
         "kandrel-cli config-download: cannot write '" + d + "/no/x.cfg': the folder '" + d +
             "/no' does not exist",
         false},
        {"no device",
         {"config-download", "02:00:00:04:0A:99", d + "/x.cfg"},
         "kandrel-cli config-download: device 02:00:00:04:0A:99 not found",
         false},
        {"refused firmware",
         {"firmware-upload", "127.0.3.2", firmware},
         "kandrel-cli firmware-upload: status 6 (invalid checksum!)",
         true,
         true},
        {"empty firmware",
         {"firmware-upload", "127.0.3.2", empty},
         "kandrel-cli firmware-upload: the firmware file is empty",
         true,
         true},
        {"checksum failed",
         {"config-download", "127.0.3.3", d + "/3.cfg"},
         "kandrel-cli config-download: checksum failed",
         true,
         true},
        {"connection closed",
         {"config-download", "127.0.3.4", d + "/4.cfg"},
         "kandrel-cli config-download: connection closed after 5 bytes",
         true,
         true},
        {"time-out",
         {"config-download", "127.0.3.5", d + "/5.cfg"},
         "kandrel-cli config-download: time-out after 3 s",
         true,
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Skips just this row. GTEST_SKIP would leave the test function and drop the remaining
        // rows with it.
        if (row.ownAddress && RunningUnderWine()) continue;  // kWineUdpSourceLimit
        const ProgramResult r = Cli(row.args);
        EXPECT_EQ(r.exitCode, 1) << r.err;
        // Standard error is compared as a whole, so an extra line before or after the reason fails
        // the row.
        EXPECT_EQ(r.err, row.reason + "\n");
        // A job that ran must have logged something, and one that never started must have left
        // standard output empty.
        EXPECT_EQ(r.out.empty(), !row.logged) << r.out;
    }
    // The data had arrived when the checksum failed, yet it must not be kept as a file.
    EXPECT_FALSE(std::filesystem::exists(d + "/3.cfg"));
}

// Status 2 marks a call that is wrong in itself, while 1 is the status of a correct call that
// fails. The rows cover too few and too many arguments, a DEVICE that is neither MAC nor address,
// a MAC with five groups instead of six, and an unknown option.
TEST_F(TransferCliTest, UsageErrorsExitWithTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {"firmware-upload"},
        {"firmware-upload", "02:00:00:04:0A:01"},
        {"config-upload", "02:00:00:04:0A:01", "a", "b"},
        {"config-download", "not-a-device", "x.cfg"},
        {"config-download", "02:00:00:00:0A", "x.cfg"},
        {"config-upload", "127.0.3.1", "x.cfg", "--bogus"},
    };
    for (const auto& args : cases) {
        const ProgramResult r = Cli(args);
        EXPECT_EQ(r.exitCode, 2) << args.size() << " " << args.back();
        EXPECT_FALSE(r.err.empty());
    }
    // Run without the helper, so that the port under test is the one given here. 99999 lies above
    // 65535, the highest port number.
    std::vector<std::string> argv{KANDREL_CLI_PATH, "config-upload", "127.0.3.1", "x",
                                  "--port",         "99999"};
    EXPECT_EQ(RunProgram(argv, std::chrono::seconds(30)).exitCode, 2);
}

TEST_F(TransferCliTest, HelpPrintsUsage) {
    // Help needs no device, so the program is run directly, without the simulator's endpoints.
    const ProgramResult r =
        RunProgram({KANDREL_CLI_PATH, "firmware-upload", "--help"}, std::chrono::seconds(30));
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find("usage: kandrel-cli firmware-upload DEVICE... FILE"), std::string::npos);
}

// A DEVICE that names more than one device is refused before any connection, with the
// conflicting replies listed.
class AmbiguousDeviceCliTest : public TransferCliTest {
protected:
    void SetUp() override {
        StartSim(R"([
            {"mac":"02:00:00:00:0B:01","ip":"127.0.4.1"},
            {"mac":"02:00:00:00:0B:02","ip":"127.0.4.1"},
            {"mac":"02:00:00:00:0B:03","ip":"127.0.4.3"},
            {"mac":"02:00:00:00:0B:03","ip":"127.0.4.4"},
            {"mac":"02:00:00:00:0B:05","ip":"127.0.4.5"}])");
    }
};

TEST_F(AmbiguousDeviceCliTest, RefusedWithTheRowsListed) {
    if (RunningUnderWine()) GTEST_SKIP() << kWineUdpSourceLimit;
    struct Row {
        const char* device;
        std::string err;
    };
    const Row rows[] = {
        {"127.0.4.1",
         "  02:00:00:00:0B:01 at 127.0.4.1\n  02:00:00:00:0B:02 at 127.0.4.1\n"
         "kandrel-cli config-download: refused: 127.0.4.1 names more than one device (replies "
         "listed above)\n"},
        {"02:00:00:00:0b:03",
         "  02:00:00:00:0B:03 at 127.0.4.3\n  02:00:00:00:0B:03 at 127.0.4.4\n"
         "kandrel-cli config-download: refused: 02:00:00:00:0b:03 names more than one device "
         "(replies listed above)\n"},
        {"127.0.4.4",
         "  02:00:00:00:0B:03 at 127.0.4.3\n  02:00:00:00:0B:03 at 127.0.4.4\n"
         "kandrel-cli config-download: refused: 127.0.4.4 names more than one device (replies "
         "listed above)\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.device);
        const ProgramResult r = Cli({"config-download", row.device, dir.File("x.cfg")});
        // An ambiguous name ends with 2 like a usage error, not with 1 like a failed transfer.
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.err, row.err);
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
    // The unique one is not refused.
    const ProgramResult unique = Cli({"config-download", "127.0.4.5", dir.File("x.cfg")});
    // This device has no transfer settings, so the outcome of the download is left open. It is
    // enough that the status is not the refusal's and that a connection was tried.
    EXPECT_NE(unique.exitCode, 2) << unique.err;
    EXPECT_NE(unique.out.find("Connecting to  127.0.4.5"), std::string::npos) << unique.out;
}

// One device at 127.0.0.1, the address every system (Wine too) answers from: the scan lists it
// with its address, a firmware image arrives byte for byte, and a configuration download
// replaces an existing file whole.
class FirstLoopbackDeviceCliTest : public TransferCliTest {
protected:
    // A single device on the first loopback address is what lets the test below do without a Wine
    // check. It both stores uploads and serves a configuration.
    void SetUp() override {
        StartSim(R"([{"mac":"02:00:00:04:0C:01","ip":"127.0.0.1","version":"V3.1",
            "transfer":{"store_dir":")" +
                 dir.Path().generic_string() + R"(","config_text":"x=1\n"}}])");
    }
};

TEST_F(FirstLoopbackDeviceCliTest, ScanUploadAndDownload) {
    const ProgramResult scan = Cli({"scan", "--format", "csv"});
    EXPECT_EQ(scan.exitCode, 0) << scan.err;
    EXPECT_NE(scan.out.find("02:00:00:04:0C:01"), std::string::npos) << scan.out;
    EXPECT_NE(scan.out.find("127.0.0.1"), std::string::npos) << scan.out;

    const std::string firmware = dir.File("fw.bin");
    // A larger image than in the other upload test, with a different pattern.
    const auto image = PatternBytes(300000, 7);
    WriteBytes(firmware, image);
    const ProgramResult upload = Cli({"firmware-upload", "02:00:00:04:0c:01", firmware});
    EXPECT_EQ(upload.exitCode, 0) << upload.err;
    EXPECT_TRUE(upload.out.ends_with("System rebooting...\n")) << upload.out;
    // The image must arrive whole; the stored file again carries the device's address in its name.
    EXPECT_EQ(ReadBytes(dir.File("firmware-127.0.0.1.bin")), image);

    const std::string config = dir.File("device.cfg");
    // The old file has 5000 bytes and the new text 4, so a download that wrote over the start
    // without truncating would leave 4996 old bytes behind.
    WriteBytes(config, std::vector<uint8_t>(5000, 'o'));  // longer than what replaces it
    const ProgramResult download = Cli({"config-download", "127.0.0.1", config});
    EXPECT_EQ(download.exitCode, 0) << download.err;
    const auto bytes = ReadBytes(config);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "x=1\n");
}

}  // namespace
