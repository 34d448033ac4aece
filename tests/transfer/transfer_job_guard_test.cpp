// Whole transfer jobs against kandrel-devsim where the socket layer fails to start or to clean
// up, and where the firmware file is empty: what is logged, connected and written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/endpoints.h"
#include "platform/socket_layer.h"
#include "tests/transfer/transfer_test_support.h"
#include "transfer/empty_image_guard.h"
#include "transfer/transfer_job.h"

namespace {

using namespace transfer_test;
using Lines = std::vector<std::string>;

// This MAC differs from the one in devices.json on purpose of no test here: the job reaches the
// simulated device by address, 0x7F000002 being 127.0.0.2.
const uint8_t kMac[6] = {0x02, 0x00, 0x00, 0x00, 0x00, 0xAB};

// Each test gets its own folder and simulator. The two failure switches and the device port are
// process-wide, so SetUp and TearDown have to bring them to a known state around every case.
class TransferJobGuardTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string config = dir.File("devices.json");
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the simulator reads it.
        std::ofstream(config) << R"([{"mac":"02:00:00:00:01:10","ip":"127.0.0.2",)"
                              << R"("version":"V2.1","transfer":{"config_size":1000}}])";
        std::string error;
        ASSERT_TRUE(sim.Start(config, &error)) << error;
        // The port is known only once the simulator has started, so this has to follow Start and
        // precede the first job.
        platform::g_endpoints.devicePort = sim.Port();
    }
    void TearDown() override {
        platform::CSocketLayer::SetFailStartup(false);
        platform::CSocketLayer::SetFailCleanup(false);
        sim.Stop();
    }

    // Runs the job to its end on the calling thread, leaves its result in lastResult and returns
    // the log without its four header lines. A log shorter than that gives an empty list instead
    // of an iterator past the end.
    Lines Run(int32_t mode, const std::string& path) {
        auto sink = std::make_shared<RecordingSink>();
        TransferJob job;
        job.m_device = MakeDevice(0x7F000002, kMac, "V2.1");
        job.m_pSink = sink;
        job.m_strPath = path;
        job.m_nMode = mode;
        lastResult = RunTransferJob(job);
        const Lines all = sink->Lines();
        return Lines(all.begin() + std::min<size_t>(4, all.size()), all.end());  // no header
    }

    TempDir dir;
    DevsimProcess sim;
    int lastResult = -1;
};

struct GuardCase {
    const char* name;
    int32_t mode;
    bool failStartup;
    bool failCleanup;
    size_t imageBytes;  // the firmware or configuration file to upload; unused for downloads
    Lines tail;         // the log after the header lines; "@" stands for the opening line
    bool connects;      // the device sees a connection
};

class TransferJobGuard : public TransferJobGuardTest,
                         public testing::WithParamInterface<GuardCase> {};

// The fault is switched on just for the job, then the log, the result, the disk and the
// simulator's view are checked in turn.
TEST_P(TransferJobGuard, LogsConnectsAndWritesOnlyWhatItShould) {
    const GuardCase& c = GetParam();
    const bool download = c.mode == TRANSFER_CONFIG_DOWNLOAD;
    const std::string path = dir.File(download ? "device.cfg" : "image.bin");
    // With imageBytes 0 this still creates a file, so the empty image case fails on the size and
    // not on a missing file.
    if (!download) WriteBytes(path, PatternBytes(c.imageBytes, 4));
    platform::CSocketLayer::SetFailStartup(c.failStartup);
    platform::CSocketLayer::SetFailCleanup(c.failCleanup);
    const Lines lines = Run(c.mode, path);
    platform::CSocketLayer::SetFailStartup(false);
    platform::CSocketLayer::SetFailCleanup(false);

    Lines expected;
    for (const std::string& line : c.tail) {
        // The path lies in a folder made at run time, so the parameter table can't hold this line
        // and uses the placeholder.
        expected.push_back(line == "@" ? "Opening  file '" + path + "'." : line);
    }
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(lastResult, 0);
    if (download) {
        EXPECT_FALSE(std::filesystem::exists(path));  // no file at all
    }
    // An expected connection may take up to 10 s to be reported. Where none is expected, 300 ms of
    // silence counts as proof, which keeps those cases short.
    const std::string event =
        sim.WaitForEvent("tcp-", std::chrono::milliseconds(c.connects ? 10000 : 300));
    EXPECT_EQ(!event.empty(), c.connects) << event;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TransferJobGuard,
    testing::Values(
        GuardCase{"uploadStartupFails",
                  TRANSFER_FIRMWARE_UPLOAD,
                  true,
                  false,
                  100,
                  {"@", "Reading file data.", "Closing file.", "Error: WSAStartup() failed!"},
                  false},
        GuardCase{"downloadStartupFails",
                  TRANSFER_CONFIG_DOWNLOAD,
                  true,
                  false,
                  0,
                  {"Error: WSAStartup() failed!"},
                  false},
        // The configuration arrived whole, but the clean-up failed: nothing is written.
        GuardCase{"downloadCleanupFails",
                  TRANSFER_CONFIG_DOWNLOAD,
                  false,
                  true,
                  0,
                  {"Connecting to  127.0.0.2", "Connected!", "Error: WSACleanup() failed!"},
                  true},
        GuardCase{"emptyFirmwareIsRefused",
                  TRANSFER_FIRMWARE_UPLOAD,
                  false,
                  false,
                  0,
                  {"@", "Reading file data.", "Closing file.", CEmptyImageGuard::kRefusalLine},
                  false}),
    [](const testing::TestParamInfo<GuardCase>& row) { return std::string(row.param.name); });

}  // namespace
