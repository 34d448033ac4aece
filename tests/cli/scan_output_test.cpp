// The scan command's output for scripts: a file written whole, a filter, a sort by a column's
// rule, and the machine columns of JSON and CSV.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/scan/scan_command.h"
#include "platform/worker_thread.h"
#include "tests/discovery/scan_recording_sink.h"
#include "tests/support/wine_check.h"

namespace {

struct ScanRun {
    int status;
    std::string out;
    std::string err;
};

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

SimDevice Device(int n, const char* ip, const char* version, const char* time) {
    SimDevice device = LoopbackDevice(n, ip);
    device.version = version;
    device.time = time;
    return device;
}

std::vector<SimDevice> ThreeDevices() {
    return {Device(1, "127.0.0.30", "V2.0", "60"), Device(2, "127.0.0.4", "beta V1.0", "0"),
            Device(3, "127.0.0.200", "V1.5", "1700000000")};
}

std::vector<std::string> Macs(const nlohmann::json& rows) {
    std::vector<std::string> macs;
    for (const auto& row : rows) macs.push_back(row["mac"]);
    return macs;
}

class ScanOutputTest : public ::testing::Test {
protected:
    void TearDown() override {
        EXPECT_TRUE(platform::CWorkerThread::WaitForAll(std::chrono::seconds(30)));
    }
};

TEST_F(ScanOutputTest, JsonHasTheMachineValues) {
    if (RunningUnderWine()) GTEST_SKIP() << kWineUdpSourceLimit;
    LoopbackSimulator sim(ThreeDevices());
    const ScanRun run = Scan({"--format", "json"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto rows = nlohmann::json::parse(run.out);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]["ip_value"], "127.0.0.4");
    EXPECT_TRUE(rows[0]["time_iso"].is_null());  // the device sent no time
    EXPECT_EQ(rows[1]["time_iso"], "1970-01-01T00:01:00Z");
    EXPECT_EQ(rows[2]["time_iso"], "2023-11-14T22:13:20Z");
    for (const auto& row : rows) {
        EXPECT_TRUE(row["status_code"].is_number_integer()) << row;
        EXPECT_EQ(row["status"], CDeviceInfo::StatusWord(row["status_code"].get<int32_t>()));
        EXPECT_TRUE(row.contains("address") && row.contains("time")) << row;  // kept
    }
}

TEST_F(ScanOutputTest, CsvEndsWithTheMachineColumns) {
    if (RunningUnderWine()) GTEST_SKIP() << kWineUdpSourceLimit;
    LoopbackSimulator sim(ThreeDevices());
    const ScanRun run = Scan({"--format", "csv"});
    ASSERT_EQ(run.status, 0) << run.err;
    std::istringstream lines(run.out);
    std::string heading, first, second;
    std::getline(lines, heading);
    std::getline(lines, first);
    std::getline(lines, second);
    EXPECT_EQ(heading,
              "No.,Mac Address,Ip Address,Dhcp Name,NetMask,Gateway,Version,Date/Time,ip_value,"
              "time_iso,status_code,interface,in_subnet,ip_conflict\r");
    // Where each device answered comes last; before it, the machine columns.
    const std::string origin = ",lo,true,false\r";
    for (std::string* line : {&first, &second}) {
        ASSERT_GE(line->size(), origin.size());
        EXPECT_EQ(line->substr(line->size() - origin.size()), origin) << *line;
        line->resize(line->size() - origin.size());
    }
    EXPECT_EQ(first.substr(0, first.rfind(',')),
              "1.,02:00:00:00:00:02,127.0.0.4,cam2,255.0.0.0,127.0.0.1,beta V1.0,,127.0.0.4,");
    EXPECT_EQ(second.substr(0, second.rfind(',')),
              "2.,02:00:00:00:00:01,127.0.0.30,cam1,255.0.0.0,127.0.0.1,V2.0,01.01.1970 00:01:00,"
              "127.0.0.30,1970-01-01T00:01:00Z");
}

TEST_F(ScanOutputTest, FilterAndSortChooseTheRows) {
    if (RunningUnderWine()) GTEST_SKIP() << kWineUdpSourceLimit;
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::string> macs;
    };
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
    const auto folder = std::filesystem::temp_directory_path() /
                        ("kandrel_scan_output_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "list.json").string();
    std::ofstream(path) << "old contents that are longer than nothing";

    ScanRun run = Scan({"--format", "json", "--output", path});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    std::ifstream written(path);
    const auto rows = nlohmann::json::parse(written);
    EXPECT_EQ(rows.size(), 3u);
    // Only the file: no temporary left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator()),
              1);

    run = Scan({"--output", (folder / "missing" / "list.txt").string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("missing"), std::string::npos) << run.err;
    std::filesystem::remove_all(folder);
}

TEST_F(ScanOutputTest, UsageErrors) {
    LoopbackSimulator sim(ThreeDevices());
    const std::vector<std::vector<std::string>> cases = {
        {"--sort", "colour"}, {"--sort"}, {"--filter"}, {"--output"}};
    for (const auto& args : cases) {
        const ScanRun run = Scan(args);
        EXPECT_EQ(run.status, 2) << args.front();
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
    EXPECT_TRUE(sim.Requests().empty());
}

}  // namespace
