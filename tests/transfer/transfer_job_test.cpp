// Whole transfer jobs against kandrel-devsim on loopback: the exact logs, what the device
// received, and what lands on disk.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>

#include "platform/endpoints.h"
#include "platform/worker_thread.h"
#include "tests/transfer/transfer_test_support.h"
#include "transfer/active_sockets.h"
#include "transfer/transfer_job.h"
#include "transfer/transfer_timeouts.h"

namespace {

using namespace transfer_test;
using Lines = std::vector<std::string>;

const uint8_t kMac[6] = {0x02, 0x00, 0x00, 0x00, 0x00, 0xAB};

// The bytes the simulator is expected to serve for a given config_size. The i / 256 term shifts
// each block of 256 against the one before: byte 0 is 0, but byte 256 is 1792 + 1 = 1793, cut to
// 1. Without it every block would be the same, and a lost or swapped block would not show in a
// comparison.
std::vector<uint8_t> GeneratedConfiguration(size_t size) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 256);
    return bytes;
}

// Tests start the simulator through StartDevices, then run jobs against it by address and compare
// the log, the result and the files. Run works on the calling thread; the tests of started jobs
// use worker threads and have to wait for them before they read a log.
class TransferJobTest : public ::testing::Test {
protected:
    // Shortened timeouts and the state of the active sockets are process-wide and would otherwise
    // carry over from one test into the next.
    void TearDown() override {
        CTransferTimeouts::Restore();
        CActiveSockets::Reset();
        sim.Stop();
    }

    // Starts the simulator with one device per entry: "ip" -> its "transfer" object.
    void StartDevices(const std::vector<std::pair<std::string, std::string>>& devices) {
        std::string json = "[";
        for (size_t i = 0; i < devices.size(); ++i) {
            // The last MAC octet is written in decimal from 10 up, so it keeps its two digits for
            // up to 90 devices. The transfer text goes in unquoted and must itself be a valid JSON
            // object.
            json += (i ? "," : "") + std::string("{\"mac\":\"02:00:00:00:01:") +
                    std::to_string(10 + i) + "\",\"ip\":\"" + devices[i].first +
                    "\",\"version\":\"V2.1\",\"transfer\":" + devices[i].second + "}";
        }
        json += "]";
        const std::string config = dir.File("devices.json");
        // The temporary stream closes the file at the end of the statement, before the simulator
        // opens it.
        std::ofstream(config) << json;
        std::string error;
        ASSERT_TRUE(sim.Start(config, &error)) << error;
        // Jobs take their port from here, so a test has to call StartDevices before it runs a job.
        platform::g_endpoints.devicePort = sim.Port();
    }

    // Unlike the result, which goes to lastResult, the whole log is returned, header included. A
    // new sink for each call keeps the lines of successive runs apart.
    Lines Run(uint32_t ip, int32_t mode, const std::string& path) {
        auto sink = std::make_shared<RecordingSink>();
        TransferJob job;
        job.m_device = MakeDevice(ip, kMac, "V2.1");
        job.m_pSink = sink;
        job.m_strPath = path;
        job.m_nMode = mode;
        lastResult = RunTransferJob(job);
        return sink->Lines();
    }

    // The four lines that open every job's log. MAC and version are those that Run puts into the
    // job, not those the simulator was configured with.
    static Lines Header(const char* first, const char* ip) {
        return {first, "Device Mac Address:02:00:00:00:00:AB", "Firmware Version:V2.1",
                std::string("Ip Address:") + ip};
    }

    // Declared before the simulator, so the folder is destroyed after it: members go in reverse
    // order.
    TempDir dir;
    DevsimProcess sim;
    // The jobs here return 0 or 1, so -1 shows that no job has run.
    int lastResult = -1;
};

TEST_F(TransferJobTest, FirmwareUploadSucceedsWithExactLog) {
    // The simulator stores the received image in this folder. generic_string gives forward
    // slashes, which need no escaping inside the JSON text.
    StartDevices({{"127.0.0.2", "{\"store_dir\":\"" + dir.Path().generic_string() + "\"}"}});
    const auto image = PatternBytes(1 << 20, 11);
    const std::string path = dir.File("image.bin");
    WriteBytes(path, image);
    const Lines lines = Run(0x7F000002, TRANSFER_FIRMWARE_UPLOAD, path);
    Lines expected = Header("Upload Firmware!", "127.0.0.2");
    const Lines rest{"Opening  file '" + path + "'.",
                     "Reading file data.",
                     "Closing file.",
                     "Connecting to  127.0.0.2",
                     "Connected!",
                     "Uploading...",
                     "Status reply: Ready!",
                     "Status reply: Flashing started!",
                     "Status reply: Flashing ready!",
                     "System rebooting..."};
    expected.insert(expected.end(), rest.begin(), rest.end());
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(lastResult, 1);
    // The simulator reports on its own schedule, so its event is awaited before the stored image
    // is read back. 1 << 20 bytes is the 1048576 looked for below.
    const std::string event = sim.WaitForEvent("tcp-firmware ", std::chrono::seconds(10));
    EXPECT_NE(event.find("length=1048576"), std::string::npos) << event;
    EXPECT_EQ(ReadBytes(dir.File("firmware-127.0.0.2.bin")), image);
}

TEST_F(TransferJobTest, FirmwareStatusReplies) {
    // Waits of 1 s let the 2 s delay in the table below tell a tripled wait from an unchanged one.
    CTransferTimeouts::SetForTesting(1, 1);
    struct Case {
        const char* ip;
        uint32_t address;
        const char* transfer;
        int result;
        Lines tail;  // the lines after "Uploading..."
    };
    const Case cases[] = {
        {"127.0.1.3", 0x7F000103, R"({"statuses":[3]})", 0, {"Status reply: Out of Memory!"}},
        {"127.0.1.4", 0x7F000104, R"({"statuses":[4]})", 0, {"Status reply: internal error!"}},
        {"127.0.1.5", 0x7F000105, R"({"statuses":[5]})", 0, {"Status reply: invalid device Id!"}},
        {"127.0.1.6", 0x7F000106, R"({"statuses":[6]})", 0, {"Status reply: invalid checksum!"}},
        {"127.0.1.7",
         0x7F000107,
         R"({"statuses":[7]})",
         0,
         {"Status reply: invalid size of firmware!"}},
        // The wait of 1 s becomes 3 s after status 8, so the reply 2 s later is no time-out.
        {"127.0.1.8",
         0x7F000108,
         R"({"statuses":[8,{"status":9,"delay_ms":2000}]})",
         1,
         {"Status reply: Flashing started!", "Status reply: Flashing ready!",
          "System rebooting..."}},
        {"127.0.1.9",
         0x7F000109,
         R"({"statuses":[{"bytes":"00000009"},9]})",
         1,
         {"Status reply: Unknown!", "Status reply: Flashing ready!", "System rebooting..."}},
        {"127.0.1.10",
         0x7F00010A,
         R"({"close_instead_of_status":true})",
         0,
         {"Unexpectrd antwort"}},
    };
    std::vector<std::pair<std::string, std::string>> devices;
    for (const Case& c : cases) devices.emplace_back(c.ip, c.transfer);
    StartDevices(devices);
    const std::string path = dir.File("image.bin");
    WriteBytes(path, PatternBytes(5000, 2));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.transfer);
        const Lines lines = Run(c.address, TRANSFER_FIRMWARE_UPLOAD, path);
        // Ten lines come before the tail: four of header, three for the file, two for the
        // connection and "Uploading...". The assertion also guards the index and the iterator
        // below.
        ASSERT_GE(lines.size(), 10u);
        EXPECT_EQ(lines[9], "Uploading...");
        EXPECT_EQ(Lines(lines.begin() + 10, lines.end()), c.tail);
        EXPECT_EQ(lastResult, c.result);
    }
}

TEST_F(TransferJobTest, ConfigDownloadWritesFileByteForByte) {
    // The key is above 2147483647, so it uses the top bit of its 32 bits and would show a signed
    // conversion going wrong on the way.
    StartDevices({{"127.0.0.3", R"({"config_size":300000,"key":3735928559})"}});
    const std::string path = dir.File("device.cfg");
    // An older, shorter file is already there, so the test also covers replacing it.
    WriteBytes(path, {'o', 'l', 'd'});
    const Lines lines = Run(0x7F000003, TRANSFER_CONFIG_DOWNLOAD, path);
    Lines expected = Header("Download Configuration!", "127.0.0.3");
    // The file is opened after the connection lines, whereas an upload reads its file before it
    // connects.
    const Lines rest{"Connecting to  127.0.0.3", "Connected!", "Opening  file '" + path + "'.",
                     "Writing data...", "Closing file."};
    expected.insert(expected.end(), rest.begin(), rest.end());
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(lastResult, 1);
    EXPECT_EQ(ReadBytes(path), GeneratedConfiguration(300000));
    // Nothing but the configuration is left in the folder.
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        ++entries;
    }
    EXPECT_EQ(entries, 2u);  // devices.json and device.cfg
}

TEST_F(TransferJobTest, ConfigDownloadFailuresLeaveTheFileAlone) {
    // The wait of 1 s is shorter than the 2000 ms stall below, so that case ends by time-out.
    CTransferTimeouts::SetForTesting(1, 1);
    struct Case {
        const char* ip;
        uint32_t address;
        const char* transfer;
        Lines tail;  // after "Connected!"
    };
    // A wrong checksum is the one failure here that logs a line; the others end silently after
    // "Connected!". A declared length of 7 is one byte too short for the checksum and key, 4 bytes
    // each, that lead the payload.
    const Case cases[] = {
        {"127.0.2.1", 0x7F000201, R"({"bad_checksum":true})", {"CheckSum Failed!"}},
        {"127.0.2.2", 0x7F000202, R"({"bad_reply_byte37":true})", {}},
        {"127.0.2.3", 0x7F000203, R"({"config_size":100000,"stall_ms":2000})", {}},
        {"127.0.2.4", 0x7F000204, R"({"config_size":100000,"cut_payload_after":5000})", {}},
        {"127.0.2.5", 0x7F000205, R"({"declared_length":7})", {}},
    };
    std::vector<std::pair<std::string, std::string>> devices;
    for (const Case& c : cases) devices.emplace_back(c.ip, c.transfer);
    StartDevices(devices);
    const std::string path = dir.File("kept.cfg");
    const std::vector<uint8_t> old{'k', 'e', 'e', 'p'};
    WriteBytes(path, old);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.transfer);
        const Lines lines = Run(c.address, TRANSFER_CONFIG_DOWNLOAD, path);
        // Four header lines and two connection lines come first, so the tail starts at index 6 and
        // may be empty.
        ASSERT_GE(lines.size(), 6u);
        EXPECT_EQ(lines[5], "Connected!");
        EXPECT_EQ(Lines(lines.begin() + 6, lines.end()), c.tail);
        EXPECT_EQ(lastResult, 0);
        // The cases share one file, which is compared after each of them, so the trace names the
        // case that touched it.
        EXPECT_EQ(ReadBytes(path), old);
    }
}

TEST_F(TransferJobTest, ConfigDownloadOfEmptyConfigurationCreatesEmptyFile) {
    StartDevices({{"127.0.0.4", R"({"config_text":""})"}});
    const std::string path = dir.File("empty.cfg");
    Run(0x7F000004, TRANSFER_CONFIG_DOWNLOAD, path);
    EXPECT_EQ(lastResult, 1);
    // This has to be fatal: file_size throws when the file is missing. An existing file of 0 bytes
    // is what sets an empty configuration apart from a failed download.
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
}

// The device at 127.0.0.1 is listed as "<UNCONFIGURED>", but the log names its address.
TEST_F(TransferJobTest, ConfigUploadIsAnEmptyConnection) {
    StartDevices({{"127.0.0.1", "{}"}});
    const std::string path = dir.File("up.cfg");
    WriteBytes(path, PatternBytes(64, 5));
    const Lines lines = Run(0x7F000001, TRANSFER_CONFIG_UPLOAD, path);
    Lines expected = Header("Upload Configuration!", "127.0.0.1");
    const Lines rest{"Opening  file '" + path + "'.", "Reading file data.", "Closing file.",
                     "Connecting to  127.0.0.1", "Connected!"};
    expected.insert(expected.end(), rest.begin(), rest.end());
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(lastResult, 1);
    // The 64 bytes are read from disk, as the log shows, yet the device sees a connection without
    // data, and the job still returns 1.
    EXPECT_NE(sim.WaitForEvent("tcp-empty", std::chrono::seconds(10)), "");
}

TEST_F(TransferJobTest, UnreadableFileLogsOneLineAndDoesNotConnect) {
    StartDevices({{"127.0.0.6", "{}"}});
    const std::string path = dir.File("missing.bin");
    // Both upload modes read their file before connecting, so they have to fail alike: the four
    // header lines, then the error.
    for (int32_t mode : {TRANSFER_FIRMWARE_UPLOAD, TRANSFER_CONFIG_UPLOAD}) {
        const Lines lines = Run(0x7F000006, mode, path);
        ASSERT_EQ(lines.size(), 5u);
        EXPECT_EQ(lines[1], "Device Mac Address:02:00:00:00:00:AB");
        // The reason comes from strerror, so the expected text is built the same way and follows
        // the platform's wording.
        EXPECT_EQ(lines[4],
                  "Unable to open file '" + path + "': open failed: " + std::strerror(ENOENT));
        EXPECT_EQ(lastResult, 0);
    }
    // The device saw no connection.
    EXPECT_EQ(sim.WaitForEvent("tcp-", std::chrono::milliseconds(300)), "");
}

TEST_F(TransferJobTest, FirmwareTooLargeForTheLengthFieldIsNotSent) {
    StartDevices({{"127.0.0.7", "{}"}});
    const std::string path = dir.File("huge.bin");
    { std::ofstream create(path); }
    // 2^31 is 2147483648, one byte above the largest length accepted. The ull suffix matters, as
    // the result does not fit a 32-bit int.
    std::filesystem::resize_file(path, 1ull << 31);  // sparse: takes no disk space
    const Lines lines = Run(0x7F000007, TRANSFER_FIRMWARE_UPLOAD, path);
    const Lines tail(lines.begin() + 4, lines.end());
    // The size is refused before any data is read into a transfer: the file is still closed, and
    // no "Connecting to" line follows.
    EXPECT_EQ(tail, (Lines{"Opening  file '" + path + "'.", "Reading file data.",
                           "Error: File too large for a transfer (2147483648 bytes, at most "
                           "2147483647)!",
                           "Closing file."}));
    EXPECT_EQ(lastResult, 0);
}

TEST_F(TransferJobTest, StartedJobRunsOnItsOwnCopyAndAbortEndsIt) {
    // A device that stays silent after the image: with the full status wait only an abort
    // ends the job promptly.
    StartDevices({{"127.0.0.8", R"({"statuses":[]})"}});
    const std::string path = dir.File("image.bin");
    WriteBytes(path, PatternBytes(1000, 8));
    // The test holds its own reference to the sink, because the global record that also points to
    // it is cleared while the job runs.
    auto sink = std::make_shared<RecordingSink>();
    g_transferJob.m_device = MakeDevice(0x7F000008, kMac, "V2.1");
    g_transferJob.m_pSink = sink;
    g_transferJob.m_strPath = path;
    g_transferJob.m_nMode = TRANSFER_FIRMWARE_UPLOAD;
    ASSERT_TRUE(StartTransferJob(g_transferJob));
    // The record may change at once; the running job has its own copy.
    g_transferJob = TransferJob{};
    // Waiting for the device to report the image makes sure that the abort meets the status wait
    // and not the connecting or sending before it.
    EXPECT_NE(sim.WaitForEvent("tcp-firmware ", std::chrono::seconds(20)), "");
    AbortAllTransferJobs();
    // The log is read only after the worker has ended, so its last line is final.
    EXPECT_TRUE(platform::CWorkerThread::WaitForAll(std::chrono::seconds(20)));
    const Lines lines = sink->Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "Upload Firmware!");
    // An aborted wait logs the same line as a device that closes instead of sending a status.
    EXPECT_EQ(lines.back(), "Unexpectrd antwort");
}

TEST_F(TransferJobTest, TwoJobsAtOnceKeepTheirOwnLogsAndFiles) {
    StartDevices({{"127.0.0.2", "{}"}, {"127.0.0.3", R"({"config_size":200000})"}});
    const std::string image = dir.File("image.bin");
    const std::string config = dir.File("device.cfg");
    WriteBytes(image, PatternBytes(300000, 5));
    auto uploadLog = std::make_shared<RecordingSink>();
    auto downloadLog = std::make_shared<RecordingSink>();
    TransferJob upload;
    upload.m_device = MakeDevice(0x7F000002, kMac, "V2.1");
    upload.m_pSink = uploadLog;
    upload.m_strPath = image;
    upload.m_nMode = TRANSFER_FIRMWARE_UPLOAD;
    // The copy brings over the upload's sink and path too, so all four fields have to be set
    // again; a shared sink would mix the two logs.
    TransferJob download = upload;
    download.m_device = MakeDevice(0x7F000003, kMac, "V2.1");
    download.m_pSink = downloadLog;
    download.m_strPath = config;
    download.m_nMode = TRANSFER_CONFIG_DOWNLOAD;
    ASSERT_TRUE(StartTransferJob(upload));
    ASSERT_TRUE(StartTransferJob(download));
    // Both jobs are started before this wait, which lets them overlap. It is fatal because the
    // logs and the file are complete only once both have ended.
    ASSERT_TRUE(platform::CWorkerThread::WaitForAll(std::chrono::seconds(60)));

    const Lines uploadLines = uploadLog->Lines();
    ASSERT_FALSE(uploadLines.empty());
    EXPECT_EQ(uploadLines.front(), "Upload Firmware!");
    EXPECT_EQ(uploadLines.back(), "System rebooting...");
    Lines expectedDownload = Header("Download Configuration!", "127.0.0.3");
    const Lines rest{"Connecting to  127.0.0.3", "Connected!", "Opening  file '" + config + "'.",
                     "Writing data...", "Closing file."};
    expectedDownload.insert(expectedDownload.end(), rest.begin(), rest.end());
    // Comparing the whole log, not just its ends, would reveal a line that strayed in from the
    // upload.
    EXPECT_EQ(downloadLog->Lines(), expectedDownload);
    EXPECT_EQ(ReadBytes(config), GeneratedConfiguration(200000));
}

}  // namespace
