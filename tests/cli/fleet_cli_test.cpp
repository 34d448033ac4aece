// kandrel-cli firmware-upload to many devices as a black box against kandrel-devsim on
// loopback: the image each device receives, the prefixed logs, the closing table, the exit
// status, the choice by version, and the refusals before anything is sent.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/loopback_endpoints.h"
#include "tests/support/wine_check.h"
#include "tests/transfer/transfer_test_support.h"

namespace {

using namespace transfer_test;
using Lines = std::vector<std::string>;

// Runs the command-line program as a child process against a simulated fleet and compares its
// output, its exit status and the image files the simulator stores. The fixture gives each test
// its own folder, simulator and firmware file; Cli starts the upload, while SuccessLog, LogOf and
// Row supply the two sides of the text comparisons. Devices A, C and D store what they receive, B
// answers with status 4, and two more MACs share one address for the ambiguous cases. The tests
// expect exit status 0 when every chosen device succeeds, 1 when a device, the file or the search
// fails, and 2 when the command line or the choice is refused.
const char kA[] = "02:00:00:04:0D:01";
const char kB[] = "02:00:00:04:0D:02";
const char kC[] = "02:00:00:04:0D:03";
const char kD[] = "02:00:00:04:0D:04";

// Drops the line ends, so text with and without a final newline gives the same result; tests that
// care about the ending compare the raw string instead.
Lines SplitLines(const std::string& text) {
    Lines lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The lines of one device's log, without their prefix, in the order printed.
Lines LogOf(const std::string& out, const std::string& mac) {
    const std::string prefix = "[" + mac + "] ";
    Lines lines;
    for (const std::string& line : SplitLines(out)) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. Lines of devices running at once may interleave, and filtering by prefix leaves an
        // order that can be compared.
        if (line.rfind(prefix, 0) == 0) lines.push_back(line.substr(prefix.size()));
    }
    return lines;
}

// One row of the closing table whose address and result columns are this wide (every MAC
// is 17 characters).
struct Widths {
    size_t address;
    size_t result;
};

// Pads each cell to its column width plus a gap of two; 19 is the 17 characters of a MAC plus that
// gap. With an address width of 9, "ADDRESS" is followed by 9 + 2 - 7 = 4 spaces. The widths must
// cover the longest cell, because the subtraction is unsigned and would wrap for a cell more than
// two characters too long.
std::string Row(const std::string& mac, const std::string& address, const std::string& result,
                const std::string& status, Widths widths) {
    return mac + std::string(19 - mac.size(), ' ') + address +
           std::string(widths.address + 2 - address.size(), ' ') + result +
           std::string(widths.result + 2 - result.size(), ' ') + status + "\n";
}

class FleetCliTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so no test meets a simulator that
        // was not started.
        if (RunningUnderWine()) GTEST_SKIP() << kWineUdpSourceLimit;
        // Spliced into the entries of the devices that keep their image. The generic form of the
        // path has forward slashes, so a Windows path needs no backslash escapes in the JSON.
        const std::string store =
            R"("transfer":{"store_dir":")" + dir.Path().generic_string() + "\"}";
        const std::string config = dir.File("devices.json");
        // The stream is a temporary that closes at the end of this statement, so the whole
        // configuration is on disk before the simulator is started with it.
        std::ofstream(config) << R"([
            {"mac":"02:00:00:04:0D:01","ip":"127.0.6.1","version":"V4.0",)" +
                                     store + R"(},
            {"mac":"02:00:00:04:0D:02","ip":"127.0.6.2","version":"V4.0",
             "transfer":{"statuses":[2,4]}},
            {"mac":"02:00:00:04:0D:03","ip":"127.0.6.3","version":"V4.1",)" +
                                     store + R"(},
            {"mac":"02:00:00:04:0D:04","ip":"127.0.6.4","version":"V4.0",)" +
                                     store + R"(},
            {"mac":"02:00:00:04:0D:05","ip":"127.0.6.5","version":"V9"},
            {"mac":"02:00:00:04:0D:06","ip":"127.0.6.5","version":"V9"}])";
        std::string error;
        ASSERT_TRUE(sim.Start(config, &error)) << error;
        firmware = dir.File("fw.bin");
        image = PatternBytes(150000, 9);
        WriteBytes(firmware, image);
    }

    // Takes what follows the subcommand; the program path, "firmware-upload" and the simulator's
    // port are added here.
    ProgramResult Cli(std::vector<std::string> args) {
        std::vector<std::string> argv{KANDREL_CLI_PATH, "firmware-upload"};
        argv.insert(argv.end(), args.begin(), args.end());
        return RunProgram(WithLoopbackEndpoints(std::move(argv), std::to_string(sim.Port())),
                          std::chrono::seconds(120));
    }

    // The simulator names a stored image after the device's IP address, so a test can tell from
    // the file which device got it.
    std::string Received(const char* ip) const {
        return dir.File(std::string("firmware-") + ip + ".bin");
    }

    // The complete log of one successful upload, without prefix or file lines. Callers cut it by
    // position: the first four lines describe the device, "Connecting to" is at index 4 and
    // "Status reply: Ready!" at index 7. Adding or moving a line here means adjusting those cuts.
    static Lines SuccessLog(const std::string& mac, const std::string& version,
                            const std::string& ip) {
        return {"Upload Firmware!",
                "Device Mac Address:" + mac,
                "Firmware Version:" + version,
                "Ip Address:" + ip,
                "Connecting to  " + ip,
                "Connected!",
                "Uploading...",
                "Status reply: Ready!",
                "Status reply: Flashing started!",
                "Status reply: Flashing ready!",
                "System rebooting..."};
    }

    // Declared before the simulator and so destroyed after it: the folder object outlives the
    // process object that was given paths inside it.
    TempDir dir;
    DevsimProcess sim;
    std::string firmware;
    std::vector<uint8_t> image;
};

TEST_F(FleetCliTest, ThreeDevicesTwoAtOnceOneRefuses) {
    // The third device is named by its address, yet its log is expected under its MAC, so the
    // prefix comes from the device found and not from the argument.
    const ProgramResult r = Cli({kA, kB, "127.0.6.3", firmware, "--jobs", "2"});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(ReadBytes(Received("127.0.6.1")), image);
    EXPECT_EQ(ReadBytes(Received("127.0.6.3")), image);
    EXPECT_FALSE(std::filesystem::exists(Received("127.0.6.2")));

    // The file is read once, before every device's log; each device's lines keep their order.
    const Lines lines = SplitLines(r.out);
    // Guards the iterator range below, which would run past the end if fewer than three lines were
    // printed.
    ASSERT_GE(lines.size(), 3u) << r.out;
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + 3),
              (Lines{"Opening  file '" + firmware + "'.", "Reading file data.", "Closing file."}));
    EXPECT_EQ(LogOf(r.out, kA), SuccessLog(kA, "V4.0", "127.0.6.1"));
    EXPECT_EQ(LogOf(r.out, kC), SuccessLog(kC, "V4.1", "127.0.6.3"));
    Lines refused = SuccessLog(kB, "V4.0", "127.0.6.2");
    // Keeps indexes 0 to 7, up to the "Ready!" reply. Device B is configured with statuses 2 and
    // 4, so the internal error follows at once and the flashing lines never come.
    refused.resize(8);
    refused.push_back("Status reply: internal error!");
    EXPECT_EQ(LogOf(r.out, kB), refused);

    const std::string failed = "failed: status 4 (internal error!)";
    const Widths widths{9, failed.size()};
    // The rows follow the command line, whichever of the parallel uploads ends first.
    const std::string table = Row("MAC", "ADDRESS", "RESULT", "LAST STATUS", widths) +
                              Row(kA, "127.0.6.1", "done", "9", widths) +
                              Row(kB, "127.0.6.2", failed, "4", widths) +
                              Row(kC, "127.0.6.3", "done", "9", widths);
    EXPECT_TRUE(r.out.ends_with(table)) << r.out;
    // In a pipe no progress is drawn: standard error holds the closing line alone.
    EXPECT_EQ(r.err, "kandrel-cli firmware-upload: 1 of 3 devices did not report success\n");
}

TEST_F(FleetCliTest, AllVersionPicksTheDevicesWithThatVersion) {
    // V4.0 matches A, B and D. B's refusal makes the exit status 1 but does not keep D from
    // getting its image.
    const ProgramResult r = Cli({"--all-version", "V4.0", firmware});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(ReadBytes(Received("127.0.6.1")), image);
    EXPECT_EQ(ReadBytes(Received("127.0.6.4")), image);
    EXPECT_FALSE(std::filesystem::exists(Received("127.0.6.3")));
    const std::string failed = "failed: status 4 (internal error!)";
    const Widths widths{9, failed.size()};
    const std::string table = Row("MAC", "ADDRESS", "RESULT", "LAST STATUS", widths) +
                              Row(kA, "127.0.6.1", "done", "9", widths) +
                              Row(kB, "127.0.6.2", failed, "4", widths) +
                              Row(kD, "127.0.6.4", "done", "9", widths);
    EXPECT_TRUE(r.out.ends_with(table)) << r.out;
    EXPECT_TRUE(LogOf(r.out, kC).empty());
}

TEST_F(FleetCliTest, OneDeviceOfAVersionRunsWithoutPrefixAndSucceeds) {
    const ProgramResult r = Cli({"--all-version", "V4.1", firmware});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ReadBytes(Received("127.0.6.3")), image);
    // The file lines come first, ahead of the device's own lines, and the table still closes the
    // output. Naming a single device by its MAC gives another order and no table, as the last test
    // shows.
    Lines expected{"Opening  file '" + firmware + "'.", "Reading file data.", "Closing file."};
    const Lines log = SuccessLog(kC, "V4.1", "127.0.6.3");
    expected.insert(expected.end(), log.begin(), log.end());
    expected.push_back("MAC                ADDRESS    RESULT  LAST STATUS");
    expected.push_back(std::string(kC) + "  127.0.6.3  done    9");
    EXPECT_EQ(SplitLines(r.out), expected);
    EXPECT_EQ(r.err, "");
}

TEST_F(FleetCliTest, MissingDeviceIsReportedAndTheOthersStillRun) {
    // The MAC typed with a lower-case "0d" appears in upper case in the table. A missing device
    // keeps its place in the argument order, with "-" for whichever of MAC and address is not
    // known.
    const ProgramResult r = Cli({kA, "02:00:00:04:0d:99", "127.0.6.98", kD, firmware});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(ReadBytes(Received("127.0.6.1")), image);
    EXPECT_EQ(ReadBytes(Received("127.0.6.4")), image);
    const Widths widths{10, 9};
    const std::string table = Row("MAC", "ADDRESS", "RESULT", "LAST STATUS", widths) +
                              Row(kA, "127.0.6.1", "done", "9", widths) +
                              Row("02:00:00:04:0D:99", "-", "not found", "-", widths) +
                              Row("-", "127.0.6.98", "not found", "-", widths) +
                              Row(kD, "127.0.6.4", "done", "9", widths);
    EXPECT_TRUE(r.out.ends_with(table)) << r.out;
    EXPECT_EQ(r.err, "kandrel-cli firmware-upload: 2 of 4 devices did not report success\n");
}

TEST_F(FleetCliTest, DeviceNamedTwiceGetsTheImageOnce) {
    const ProgramResult r = Cli({kA, "127.0.6.1", kD, firmware});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(LogOf(r.out, kA), SuccessLog(kA, "V4.0", "127.0.6.1"));
    // The first and the last match are at the same place, so the line occurs exactly once. Both
    // searches would also agree if it were absent, which the log comparison above rules out.
    EXPECT_EQ(r.out.find("[" + std::string(kA) + "] Upload Firmware!"),
              r.out.rfind("[" + std::string(kA) + "] Upload Firmware!"));
}

// Two MACs answer from 127.0.6.5: whichever way one of them is chosen, the run is refused
// before any connection, since the image could reach the other one.
TEST_F(FleetCliTest, AmbiguousChoiceSendsNothing) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string refused;  // "" when either of the two may be named
    };
    // The first two cases also name device A, which is not ambiguous: one doubtful device stops
    // the upload to the others too. The refusal repeats the argument as typed, in lower case for
    // the MAC, while the list of replies has it in upper case.
    const Case cases[] = {
        {"byAddress", {kA, "127.0.6.5", firmware}, "127.0.6.5"},
        {"byMac", {kA, "02:00:00:04:0d:05", firmware}, "02:00:00:04:0d:05"},
        {"byVersion", {"--all-version", "V9", firmware}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramResult r = Cli(c.args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.out, "");
        // The replies in the order they came, then the refusal.
        const Lines lines = SplitLines(r.err);
        // Must stop the test on a mismatch, since the code below indexes all three lines.
        ASSERT_EQ(lines.size(), 3u) << r.err;
        Lines replies{lines[0], lines[1]};
        // Either device may answer first, so the two replies are sorted before they are compared.
        std::sort(replies.begin(), replies.end());
        EXPECT_EQ(replies,
                  (Lines{"  02:00:00:04:0D:05 at 127.0.6.5", "  02:00:00:04:0D:06 at 127.0.6.5"}));
        EXPECT_TRUE(lines[2].starts_with("kandrel-cli firmware-upload: refused: " + c.refused))
            << lines[2];
        EXPECT_TRUE(lines[2].ends_with(
            " names more than one device (replies listed above); nothing was sent"))
            << lines[2];
    }
    // Checked on the simulator's side as well: no connection event may turn up within 300 ms, for
    // any of the cases above.
    EXPECT_EQ(sim.WaitForEvent("tcp-", std::chrono::milliseconds(300)), "");
}

TEST_F(FleetCliTest, UsageErrorsSendNothing) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string err;
    };
    const std::string prefix = "kandrel-cli firmware-upload: ";
    // The value of --jobs must be a number as a whole, so "2x" is refused and not read as 2, and
    // 99999999999, too big for 32 bits, is refused and not cut down. "jobsHuge" names one device,
    // which shows that the value is checked even when nothing would run in parallel. In
    // "badDevice" the last plain argument is the file, so the one before it is taken as a device.
    const Case cases[] = {
        {"jobsZero",
         {kA, kB, firmware, "--jobs", "0"},
         "--jobs needs a whole number of at least 1, not '0'"},
        {"jobsNegative",
         {kA, kB, firmware, "--jobs=-2"},
         "--jobs needs a whole number of at least 1, not '-2'"},
        {"jobsText",
         {kA, kB, firmware, "--jobs", "two"},
         "--jobs needs a whole number of at least 1, not 'two'"},
        {"jobsTrailing",
         {kA, kB, firmware, "--jobs", "2x"},
         "--jobs needs a whole number of at least 1, not '2x'"},
        {"jobsHuge",
         {kA, firmware, "--jobs", "99999999999"},
         "--jobs needs a whole number of at least 1, not '99999999999'"},
        {"jobsMissing", {kA, kB, firmware, "--jobs"}, "--jobs needs a value"},
        {"versionWithDevice",
         {"--all-version", "V4.0", kA, firmware},
         "--all-version takes FILE alone, no DEVICE (see kandrel-cli firmware-upload --help)"},
        {"versionWithoutFile",
         {"--all-version", "V4.0"},
         "--all-version takes FILE alone, no DEVICE (see kandrel-cli firmware-upload --help)"},
        {"badDevice",
         {kA, "not-a-device", firmware},
         "'not-a-device' is neither a MAC nor an IP address"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramResult r = Cli(c.args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.err, prefix + c.err + "\n");
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(sim.WaitForEvent("tcp-", std::chrono::milliseconds(300)), "");
}

TEST_F(FleetCliTest, UnreadableOrEmptyFileFailsBeforeTheScan) {
    const std::string empty = dir.File("empty.bin");
    WriteBytes(empty, {});
    const ProgramResult missing = Cli({kA, kD, dir.File("missing.bin")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.out, "");
    // Only the part up to the path is compared, leaving room for any reason that follows it.
    EXPECT_NE(missing.err.find("cannot open the file '" + dir.File("missing.bin") + "'"),
              std::string::npos)
        << missing.err;
    const ProgramResult none = Cli({kA, kD, empty});
    // An unusable file gives status 1, unlike the usage errors with 2, and standard output stays
    // empty: not even the "Opening  file" line is printed.
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.err, "kandrel-cli firmware-upload: the firmware file is empty\n");
    EXPECT_EQ(sim.WaitForEvent("tcp-", std::chrono::milliseconds(300)), "");
}

TEST_F(FleetCliTest, NoDeviceOfTheVersion) {
    const ProgramResult r = Cli({"--all-version", "V0", firmware});
    // Finding no match counts as a failed run, not a usage error, and prints no table with only a
    // header.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err,
              "kandrel-cli firmware-upload: no device with a version matching 'V0' answered\n");
    EXPECT_EQ(r.out, "");
}

TEST_F(FleetCliTest, OneDeviceWithJobsBehavesAsBefore) {
    // --jobs is taken, and the one-device path runs: the log has its file lines, no prefix and no
    // table.
    const ProgramResult r = Cli({kA, firmware, "--jobs", "3", "--no-progress"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Here the file lines stand between the device's address and the connection, whereas a fleet
    // run prints them before any device's log.
    Lines expected{
        "Upload Firmware!",     "Device Mac Address:" + std::string(kA), "Firmware Version:V4.0",
        "Ip Address:127.0.6.1", "Opening  file '" + firmware + "'.",     "Reading file data.",
        "Closing file."};
    const Lines tail = SuccessLog(kA, "V4.0", "127.0.6.1");
    // Skips the four device lines already listed above and continues from "Connecting to".
    expected.insert(expected.end(), tail.begin() + 4, tail.end());
    EXPECT_EQ(SplitLines(r.out), expected);
    EXPECT_EQ(r.err, "");
}

}  // namespace
