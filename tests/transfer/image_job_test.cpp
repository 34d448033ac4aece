// A transfer job that sends bytes already in memory instead of reading its file: what the
// device receives, the log without file lines, the refusals, and the status numbers noted.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "platform/endpoints.h"
#include "tests/transfer/transfer_test_support.h"
#include "transfer/transfer_job.h"
#include "transfer/transfer_timeouts.h"

namespace {

using namespace transfer_test;
using Lines = std::vector<std::string>;

// This address also stands in the device list that StartDevice writes and in the expected "Device
// Mac Address" log line; the three have to change together.
const uint8_t kMac[6] = {0x02, 0x00, 0x00, 0x00, 0x00, 0xCD};

// Records the lines and the status numbers of a job.
class StatusSink : public RecordingSink {
public:
    void NoteStatus(int32_t status) override {
        std::lock_guard lock(m_mutex);
        m_statuses.push_back(status);
    }
    // Returns a copy made under the lock, so a test compares a fixed list even if the job could
    // still add to the original.
    std::vector<int32_t> Statuses() const {
        std::lock_guard lock(m_mutex);
        return m_statuses;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<int32_t> m_statuses;
};

class ImageJobTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Runs after each test, including those that never shorten the time-outs, so that
        // SetForTesting in one test cannot reach the next.
        CTransferTimeouts::Restore();
        sim.Stop();
    }

    // Inserts `transfer` into the JSON unquoted, so it must be a complete JSON value such as {} or
    // {"store_dir":"..."}. The simulator picks its port, and the global endpoint has to be pointed
    // at it before a job runs.
    void StartDevice(const std::string& ip, const std::string& transfer) {
        const std::string config = dir.File("devices.json");
        // The stream is a temporary: it is closed at the end of this statement, so the list is
        // complete on disk before the simulator opens it.
        std::ofstream(config) << R"([{"mac":"02:00:00:00:00:CD","ip":")" + ip +
                                     R"(","version":"V2.2","transfer":)" + transfer + "}]";
        std::string error;
        ASSERT_TRUE(sim.Start(config, &error)) << error;
        platform::g_endpoints.devicePort = sim.Port();
    }

    // `ip` holds the first octet in its top byte and must name the address given to StartDevice:
    // 0x7F000501 is 7F.00.05.01, that is 127.0.5.1.
    int Run(uint32_t ip, std::vector<uint8_t> image, const std::string& path = "",
            std::shared_ptr<CProgressSink> progress = nullptr) {
        TransferJob job;
        job.m_pProgress = std::move(progress);
        job.m_device = MakeDevice(ip, kMac, "V2.2");
        job.m_pSink = sink;
        job.m_strPath = path;
        job.m_nMode = TRANSFER_FIRMWARE_UPLOAD;
        // The pointer is set even when the vector is empty, which keeps an empty image (refused)
        // apart from no image at all (the file is read).
        job.m_pImage = std::make_shared<const std::vector<uint8_t>>(std::move(image));
        return RunTransferJob(job);
    }

    TempDir dir;
    DevsimProcess sim;
    std::shared_ptr<StatusSink> sink = std::make_shared<StatusSink>();
};

TEST_F(ImageJobTest, SendsTheBytesWithoutTouchingThePath) {
    StartDevice("127.0.5.1", R"({"store_dir":")" + dir.Path().generic_string() + "\"}");
    const auto image = PatternBytes(200000, 21);
    // The path names no file: the job must not try to read it.
    EXPECT_EQ(Run(0x7F000501, image, dir.File("not-there.bin")), 1);
    EXPECT_EQ(sink->Lines(), (Lines{"Upload Firmware!", "Device Mac Address:02:00:00:00:00:CD",
                                    "Firmware Version:V2.2", "Ip Address:127.0.5.1",
                                    "Connecting to  127.0.5.1", "Connected!", "Uploading...",
                                    "Status reply: Ready!", "Status reply: Flashing started!",
                                    "Status reply: Flashing ready!", "System rebooting..."}));
    // One number for each of the three "Status reply" lines above, in the same order.
    EXPECT_EQ(sink->Statuses(), (std::vector<int32_t>{2, 8, 9}));
    // Comes before the stored file is read, so that the comparison waits for the simulator to
    // report the upload.
    EXPECT_NE(sim.WaitForEvent("tcp-firmware ", std::chrono::seconds(10)), "");
    EXPECT_EQ(ReadBytes(dir.File("firmware-127.0.5.1.bin")), image);
}

// Every byte report of a job, for the gaps between them.
class ByteCounts : public CProgressSink {
public:
    void OnBytes(int64_t done, int64_t) override {
        std::lock_guard lock(m_mutex);
        m_done.push_back(done);
    }
    void OnWaiting() override {}
    std::vector<int64_t> Done() const {
        std::lock_guard lock(m_mutex);
        return m_done;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<int64_t> m_done;
};

TEST_F(ImageJobTest, ALargeImageIsReportedAtLeastEvery256KiB) {
    StartDevice("127.0.5.4", R"({"store_dir":")" + dir.Path().generic_string() + "\"}");
    const auto image = PatternBytes(24 << 20, 5);  // its 200th part would be 123 KiB
    auto counts = std::make_shared<ByteCounts>();
    ASSERT_EQ(Run(0x7F000504, image, "", counts), 1);
    const std::vector<int64_t> done = counts->Done();
    // Two entries at least make front() and back() different reports and give the loop below a gap
    // to check.
    ASSERT_GE(done.size(), 2u);
    EXPECT_EQ(done.front(), 0);
    EXPECT_EQ(done.back(), static_cast<int64_t>(image.size()));
    // One send call once took megabytes; now no gap between two reports is over 256 KiB.
    for (size_t i = 1; i < done.size(); ++i) {
        // With this limit 24 MiB needs at least 24 * 1024 / 256 = 96 gaps, so 97 reports or more.
        EXPECT_LE(done[i] - done[i - 1], 256 * 1024) << "after " << done[i - 1];
    }
}

TEST_F(ImageJobTest, RefusalNotesEveryStatusUpToTheLast) {
    CTransferTimeouts::SetForTesting(1, 1);
    StartDevice("127.0.5.2", R"({"statuses":[2,{"bytes":"0000000a"},4]})");
    EXPECT_EQ(Run(0x7F000502, PatternBytes(1000, 3)), 0);
    // The raw bytes 00 00 00 0a are read lowest byte first, which gives 0x0A000000 and not 10.
    // That unknown number is noted like the others and the job reads on to the 4.
    EXPECT_EQ(sink->Statuses(), (std::vector<int32_t>{2, 0x0A000000, 4}));
    ASSERT_FALSE(sink->Lines().empty());
    EXPECT_EQ(sink->Lines().back(), "Status reply: internal error!");
}

TEST_F(ImageJobTest, EmptyImageIsRefusedWithoutConnecting) {
    StartDevice("127.0.5.3", "{}");
    EXPECT_EQ(Run(0x7F000503, {}), 0);
    const Lines lines = sink->Lines();
    ASSERT_EQ(lines.size(), 5u);
    // Index 4 follows the four heading lines; in a job that goes ahead "Connecting to" stands
    // there.
    EXPECT_EQ(lines[4], "Error: Firmware file is empty, nothing to upload!");
    EXPECT_TRUE(sink->Statuses().empty());
    // An empty string means that no such event came within the 300 ms, so this check takes that
    // long when it passes.
    EXPECT_EQ(sim.WaitForEvent("tcp-", std::chrono::milliseconds(300)), "");
}

TEST_F(ImageJobTest, WithoutAnImageTheFileIsReadAsBefore) {
    StartDevice("127.0.5.4", R"({"store_dir":")" + dir.Path().generic_string() + "\"}");
    const std::string path = dir.File("fw.bin");
    const auto image = PatternBytes(5000, 4);
    WriteBytes(path, image);
    // Filled in by hand because Run always sets m_pImage, and this test needs it left null.
    TransferJob job;
    job.m_device = MakeDevice(0x7F000504, kMac, "V2.2");
    job.m_pSink = sink;
    job.m_strPath = path;
    job.m_nMode = TRANSFER_FIRMWARE_UPLOAD;
    EXPECT_EQ(RunTransferJob(job), 1);
    const Lines lines = sink->Lines();
    ASSERT_GT(lines.size(), 5u);
    EXPECT_EQ(lines[4], "Opening  file '" + path + "'.");
    EXPECT_EQ(ReadBytes(dir.File("firmware-127.0.5.4.bin")), image);
}

}  // namespace
