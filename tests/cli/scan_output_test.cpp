// The scan command's output for scripts: a file written whole, a filter, a sort by a column's
// rule, and the device records of JSON and CSV.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/scan/scan_command.h"
#include "discovery/model/device_schema.h"
#include "platform/worker_thread.h"
#include "tests/discovery/scan_recording_sink.h"
#include "tests/support/wine_check.h"

namespace {

struct ScanRun {
    int status;
    std::string out;
    std::string err;
};

// Runs the scan command in-process with its output captured. The fixed options aim it at the
// loopback broadcast address and the simulator's port, and local port 0 lets the system choose a
// free one. The test's own arguments follow them.
ScanRun Scan(std::vector<std::string> args) {
    std::vector<std::string> all = {
        "--broadcast",  "127.255.255.255",
        "--port",       std::to_string(platform::g_endpoints.devicePort),
        "--local-port", "0"};
    all.insert(all.end(), args.begin(), args.end());
    std::ostringstream out, err;
    const int status = RunScanCommand(all, out, err);
    return {status, out.str(), err.str()};
}

// Overrides the version and time of a numbered loopback device; the number also sets the MAC's
// last byte and the name, so 2 gives 02:00:00:00:00:02 and cam2.
SimDevice Device(int n, const char* ip, const char* version, const char* time) {
    SimDevice device = LoopbackDevice(n, ip);
    device.version = version;
    device.time = time;
    return device;
}

// The addresses are chosen so that numeric and text order differ: by number they run 4, 30, 200,
// while as text "200" would come before "30" and "4". The order of the list matches neither, so a
// test can tell sorted rows from unsorted ones.
std::vector<SimDevice> ThreeDevices() {
    return {Device(1, "127.0.0.30", "V2.0", "60"), Device(2, "127.0.0.4", "beta V1.0", "0"),
            Device(3, "127.0.0.200", "V1.5", "1700000000")};
}

// Reduces the rows to their MACs in output order, which is enough to check both which devices were
// kept and how they were sorted.
std::vector<std::string> Macs(const nlohmann::json& rows) {
    std::vector<std::string> macs;
    for (const auto& row : rows) macs.push_back(row["mac"]);
    return macs;
}

class ScanOutputTest : public ::testing::Test {
protected:
    // Worker threads left by a scan must end before the next test starts, or they could still be
    // running while its simulator is in use.
    void TearDown() override {
        EXPECT_TRUE(platform::CWorkerThread::WaitForAll(std::chrono::seconds(30)));
    }
};

TEST_F(ScanOutputTest, JsonRecordsHaveTheSchemaKeysInOrder) {
    if (RunningUnderWine()) GTEST_SKIP() << kWineUdpSourceLimit;
    LoopbackSimulator sim(ThreeDevices());
    const ScanRun run = Scan({"--format", "json"});
    ASSERT_EQ(run.status, 0) << run.err;
    // ordered_json keeps the keys as they were written. Plain json would sort them by name and
    // hide a wrong order.
    const auto rows = nlohmann::ordered_json::parse(run.out);
    ASSERT_EQ(rows.size(), 3u);
    for (const auto& row : rows) {
        std::vector<std::string> keys;
        for (const auto& item : row.items()) keys.push_back(item.key());
        EXPECT_EQ(keys, std::vector<std::string>(CDeviceSchema::kKeys.begin(),
                                                 CDeviceSchema::kKeys.end()));
        // The word and the number of a status are separate keys, so they are checked to agree with
        // each other in each row.
        EXPECT_EQ(row["status"], CDeviceInfo::StatusWord(row["status_code"].get<int32_t>()));
    }
    const nlohmann::ordered_json first = {
        {"mac", "02:00:00:00:00:02"}, {"ip", "127.0.0.4"},      {"unconfigured", false},
        {"dhcp_name", "cam2"},        {"netmask", "255.0.0.0"}, {"gateway", "127.0.0.1"},
        {"version", "beta V1.0"},     {"time", nullptr},        {"status", "OK"},
        {"status_code", 0},           {"interface", "lo"},      {"in_subnet", true},
        {"ip_conflict", false}};
    EXPECT_EQ(rows[0], first);  // the device sent no time: null
    // The device's "60" is read as seconds since 1970 in UTC, giving one minute past midnight; the
    // third device's 1700000000 becomes the 2023 date in the same way.
    EXPECT_EQ(rows[1]["time"], "1970-01-01T00:01:00Z");
    EXPECT_EQ(rows[2]["time"], "2023-11-14T22:13:20Z");
}

TEST_F(ScanOutputTest, CsvHeaderIsTheKeysAndAbsentValuesAreEmpty) {
    if (RunningUnderWine()) GTEST_SKIP() << kWineUdpSourceLimit;
    LoopbackSimulator sim(ThreeDevices());
    const ScanRun run = Scan({"--format", "csv"});
    ASSERT_EQ(run.status, 0) << run.err;
    // The whole text is compared, so the CRLF line ends count too. The absent time shows as two
    // commas in a row after "beta V1.0", which keeps the later columns in place.
    EXPECT_EQ(run.out,
              "mac,ip,unconfigured,dhcp_name,netmask,gateway,version,time,status,status_code,"
              "interface,in_subnet,ip_conflict\r\n"
              "02:00:00:00:00:02,127.0.0.4,false,cam2,255.0.0.0,127.0.0.1,beta V1.0,,OK,0,lo,true,"
              "false\r\n"
              "02:00:00:00:00:01,127.0.0.30,false,cam1,255.0.0.0,127.0.0.1,V2.0,"
              "1970-01-01T00:01:00Z,OK,0,lo,true,false\r\n"
              "02:00:00:00:00:03,127.0.0.200,false,cam3,255.0.0.0,127.0.0.1,V1.5,"
              "2023-11-14T22:13:20Z,OK,0,lo,true,false\r\n");
}

TEST_F(ScanOutputTest, FilterAndSortChooseTheRows) {
    if (RunningUnderWine()) GTEST_SKIP() << kWineUdpSourceLimit;
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::string> macs;
    };
    // The version case expects V1.5, V2.0, beta V1.0: the beta goes last although its number is
    // the lowest. In "filter then sort" the lower-case "v" matches the version of all three
    // devices, so nothing is dropped and the MAC order alone decides. The filter "00:03" fits just
    // the end of the third MAC, and ".0.30" just the first device's address.
    const Case cases[] = {
        {"no choice: ascending address",
         {},
         {"02:00:00:00:00:02", "02:00:00:00:00:01", "02:00:00:00:00:03"}},
        {"filter ignores case", {"--filter", "BETA"}, {"02:00:00:00:00:02"}},
        {"filter on any column", {"--filter", "00:03"}, {"02:00:00:00:00:03"}},
        {"filter matching nothing", {"--filter", "gamma"}, {}},
        {"sort by version",
         {"--sort", "version"},
         {"02:00:00:00:00:03", "02:00:00:00:00:01", "02:00:00:00:00:02"}},
        {"sort by mac",
         {"--sort", "mac"},
         {"02:00:00:00:00:01", "02:00:00:00:00:02", "02:00:00:00:00:03"}},
        {"sort by ip",
         {"--sort", "ip"},
         {"02:00:00:00:00:02", "02:00:00:00:00:01", "02:00:00:00:00:03"}},
        {"filter then sort",
         {"--filter", "v", "--sort", "mac"},
         {"02:00:00:00:00:01", "02:00:00:00:00:02", "02:00:00:00:00:03"}},
        {"filter on the address", {"--filter", ".0.30", "--sort", "mac"}, {"02:00:00:00:00:01"}},
    };
    // One simulator serves all the cases, since a scan changes nothing on the devices.
    LoopbackSimulator sim(ThreeDevices());
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--format", "json"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ScanRun run = Scan(args);
        ASSERT_EQ(run.status, 0) << c.name << ": " << run.err;
        EXPECT_EQ(Macs(nlohmann::json::parse(run.out)), c.macs) << c.name;
    }
}

TEST_F(ScanOutputTest, OutputFileReplacesTheOldOneWhole) {
    if (RunningUnderWine()) GTEST_SKIP() << kWineUdpSourceLimit;
    LoopbackSimulator sim(ThreeDevices());
    // The process id keeps test processes that run at the same time out of each other's folder.
    const auto folder = std::filesystem::temp_directory_path() /
                        ("kandrel_scan_output_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "list.json").string();
    // The temporary stream is closed at the end of this statement, so the old contents are on disk
    // before the command runs.
    std::ofstream(path) << "old contents that are longer than nothing";

    ScanRun run = Scan({"--format", "json", "--output", path});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    std::ifstream written(path);
    // Parsing fails if any of the old text is left in the file, so this also shows that it was
    // replaced and not written over in part.
    const auto rows = nlohmann::json::parse(written);
    EXPECT_EQ(rows.size(), 3u);
    // Only the file: no temporary left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator()),
              1);

    // A file that cannot be written fails at once, before any request goes out.
    const size_t asked = sim.Requests().size();
    // The folder "missing" is never created, so the output file cannot be opened. The request
    // count taken just before must stay the same, which shows the check comes ahead of the scan.
    run = Scan({"--output", (folder / "missing" / "list.txt").string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("missing"), std::string::npos) << run.err;
    EXPECT_EQ(sim.Requests().size(), asked);
    std::filesystem::remove_all(folder);
}

// Needs no Wine check: the arguments are rejected before a device has to answer, as the empty
// request list at the end confirms.
TEST_F(ScanOutputTest, UsageErrors) {
    LoopbackSimulator sim(ThreeDevices());
    const std::vector<std::vector<std::string>> cases = {
        {"--sort", "colour"}, {"--sort"}, {"--filter"}, {"--output"}};
    for (const auto& args : cases) {
        const ScanRun run = Scan(args);
        EXPECT_EQ(run.status, 2) << args.front();
        // Counting line feeds holds the message to a single line, without a usage text after it.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
    EXPECT_TRUE(sim.Requests().empty());
}

}  // namespace
