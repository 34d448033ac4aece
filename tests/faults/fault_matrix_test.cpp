// What the tool does when a device misbehaves, in one table per exchange: kandrel-devsim plays
// each fault on loopback (its knobs, or being killed in the middle), the library runs the scan
// or the transfer job, and each row states the log, the result and what happens to the file.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "cli/scan/scan_runner.h"
#include "discovery/model/device_table.h"
#include "discovery/scan/discovery_scan.h"
#include "platform/endpoints.h"
#include "platform/message_box.h"
#include "platform/worker_thread.h"
#include "tests/transfer/transfer_test_support.h"
#include "transfer/active_sockets.h"
#include "transfer/transfer_job.h"
#include "transfer/transfer_timeouts.h"

namespace {

using namespace transfer_test;
using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

// The same MAC as in TransferDevice's JSON, as bytes, so the device handed to a job matches the
// simulated one.
const uint8_t kMac[6] = {0x02, 0x00, 0x00, 0x00, 0x00, 0xCD};

// What a failed download must leave behind.
enum class FileBefore { Absent, Present };

// A test describes its devices in JSON, StartDevices launches the simulator with them and points
// the library at it, and then a scan or Run() does the exchange in this process. Endpoints,
// timeouts, active sockets and the message box hook are process-wide, so TearDown puts them back;
// otherwise the next test would start with this one's settings.
class FaultMatrixTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The hook drops the text and icon: the tests judge a job by its log lines and result, not
        // by message boxes.
        platform::CMessageBox::SetHook([](const std::string&, platform::MessageIcon) {});
    }
    void TearDown() override {
        CTransferTimeouts::Restore();
        CActiveSockets::Reset();
        sim.Stop();
        platform::g_endpoints = platform::CEndpoints{};
        platform::CMessageBox::SetHook(nullptr);
        EXPECT_TRUE(platform::CWorkerThread::WaitForAll(30s));
    }

    // One device per entry, in JSON: the device-level knobs and the "transfer" object.
    void StartDevices(const std::vector<std::string>& devices) {
        // A comma goes before each entry but the first, so two devices give [a,b] and an empty
        // list gives [].
        std::string json = "[";
        for (size_t i = 0; i < devices.size(); ++i) json += (i ? "," : "") + devices[i];
        json += "]";
        const std::string config = dir.File("devices.json");
        // Written through an unnamed stream that closes with the statement, so the simulator finds
        // the complete file when it starts.
        std::ofstream(config) << json;
        std::string error;
        ASSERT_TRUE(sim.Start(config, &error)) << error;
        platform::g_endpoints.broadcast = 0x7FFFFFFFu;  // 127.255.255.255
        platform::g_endpoints.devicePort = sim.Port();
        platform::g_endpoints.localPort = 0;
    }

    // The transfer text is pasted in as it stands, so it must be a JSON object itself; "{}" sets
    // no knob.
    static std::string TransferDevice(const std::string& ip, const std::string& transfer) {
        return R"({"mac":"02:00:00:00:00:CD","ip":")" + ip + R"(","transfer":)" + transfer + "}";
    }

    // Runs the job to its end on the calling thread, then returns its log lines, with the job's
    // result in *result. The address is a plain number: 0x7F000601 is 127.0.6.1.
    Lines Run(uint32_t ip, int32_t mode, const std::string& path, int* result) {
        auto sink = std::make_shared<RecordingSink>();
        TransferJob job;
        job.m_device = MakeDevice(ip, kMac, "V9");
        job.m_pSink = sink;
        job.m_strPath = path;
        job.m_nMode = mode;
        *result = RunTransferJob(job);
        return sink->Lines();
    }

    // The names in the folder apart from the simulator's device file.
    std::vector<std::string> FolderEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
            if (entry.path().filename() != "devices.json") {
                names.push_back(entry.path().filename().string());
            }
        }
        // A directory iterator gives names in no particular order; sorting lets tests compare
        // against a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Declared before sim, so it's destroyed after it: the folder object outlives the simulator
    // that was given a file in it.
    TempDir dir;
    DevsimProcess sim;
};

// ---- the scan ----

TEST_F(FaultMatrixTest, ScanRows) {
    struct Row {
        const char* what;  // what the device does
        const char* knobs;
        bool listed;  // what the tool must do: one row for it, or none
    };
    // The knobs are pasted behind the "ip" value, hence their leading comma. Five rows are marked
    // listed, which is the total checked at the end, so a new listed row has to raise that number
    // as well.
    const Row rows[] = {
        {"answers at once", "", true},
        {"answers 300 ms late", R"(,"delay_ms":300)", true},
        {"answers three times", R"(,"copies":3)", true},
        {"stays silent", R"(,"copies":0)", false},
        {"sends junk before its reply", R"(,"junk":3)", true},
        {"sends only junk", R"(,"junk":2,"copies":0)", false},
        {"sends a 4-byte reply", R"(,"length":4)", true},
        {"sends an over-long datagram", R"(,"length":1025)", false},
        {"answers long after the scan went quiet", R"(,"delay_ms":4000)", false},
    };
    std::vector<std::string> devices;
    for (size_t i = 0; i < std::size(rows); ++i) {
        devices.push_back(R"({"mac":"02:00:00:00:0F:)" + std::to_string(10 + i) +
                          R"(","ip":"127.0.5.)" + std::to_string(10 + i) + "\"" + rows[i].knobs +
                          "}");
    }
    // All devices answer the same scan, so this also shows that one device's junk or silence
    // doesn't cost another its row.
    StartDevices(devices);
    CDeviceTable table;
    std::string error;
    ASSERT_TRUE(RunBlockingScan(nullptr, table, &error)) << error;
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].what);
        // A 4-byte reply carries only its tag: its row reads as MAC zero.
        const std::string mac = rows[i].knobs == std::string(R"(,"length":4)")
                                    ? "00:00:00:00:00:00"
                                    : "02:00:00:00:0F:" + std::to_string(10 + i);
        // Counted rather than searched for, because the device that answers three times must still
        // give exactly one row.
        int found = 0;
        for (int r = 0; r < table.RowCount(); ++r) {
            if (table.CellText(r, CDeviceTable::kColumnMac) == mac) ++found;
        }
        EXPECT_EQ(found, rows[i].listed ? 1 : 0);
    }
    // Junk and over-long datagrams add no rows of their own.
    EXPECT_EQ(table.RowCount(), 5);
}

TEST_F(FaultMatrixTest, ScanOfADeviceKilledBeforeItsReplyEndsEmpty) {
    // The 3 s delay opens a gap between request and reply in which the simulator can be killed.
    StartDevices({R"({"mac":"02:00:00:00:0F:01","ip":"127.0.5.1","delay_ms":3000})"});
    CDeviceTable table;
    std::string error;
    bool ok = false;
    // The scan blocks, so it needs its own thread while this one waits for the request and kills
    // the simulator. ok, error and table are shared by reference and are read only after the join.
    std::thread scan([&] { ok = RunBlockingScan(nullptr, table, &error); });
    const bool asked = !sim.WaitForEvent("request from", 20s).empty();
    if (asked) sim.Kill();
    scan.join();
    // Asserted after the join: leaving the test with the thread still joinable would terminate the
    // whole process.
    ASSERT_TRUE(asked);
    EXPECT_TRUE(ok) << error;
    EXPECT_EQ(table.RowCount(), 0);
}

TEST_F(FaultMatrixTest, ScanWithNoSimulatorEndsEmptyAndWithoutFailure) {
    // Started and stopped again so that the endpoints name a real port on which the simulator no
    // longer answers. Silence counts as an empty result, not as a failed scan.
    StartDevices({R"({"mac":"02:00:00:00:0F:02","ip":"127.0.5.2"})"});
    sim.Stop();
    CDeviceTable table;
    std::string error;
    EXPECT_TRUE(RunBlockingScan(nullptr, table, &error)) << error;
    EXPECT_EQ(table.RowCount(), 0);
}

// ---- configuration download: the file is never created and never changed on a failure ----

TEST_F(FaultMatrixTest, ConfigDownloadRows) {
    // Waits of 1 s keep the test short and lie well below the 4000 ms stall in the table.
    CTransferTimeouts::SetForTesting(1, 1);
    struct Row {
        const char* what;
        const char* transfer;
        FileBefore before;
        Lines tail;  // the lines after "Connected!"
    };
    // An empty tail means the job ends without another line after "Connected!". 4294967295 is the
    // largest 32-bit length. The last row promises 500 but has just 100 bytes of configuration, so
    // the job ends when its wait runs out. Rows 5 and 6 start with a file, which is why these two
    // names remain in the folder at the end.
    const Row rows[] = {
        {"bad checksum, no file yet",
         R"({"bad_checksum":true})",
         FileBefore::Absent,
         {"CheckSum Failed!"}},
        {"reply text not terminated, no file yet",
         R"({"bad_reply_byte37":true})",
         FileBefore::Absent,
         {}},
        {"stalls past the wait, no file yet",
         R"({"config_size":100000,"stall_ms":4000})",
         FileBefore::Absent,
         {}},
        {"closes mid-payload, no file yet",
         R"({"config_size":100000,"cut_payload_after":5000})",
         FileBefore::Absent,
         {}},
        {"declares too little, no file yet", R"({"declared_length":7})", FileBefore::Absent, {}},
        {"declares more than memory can hold",
         R"({"declared_length":4294967295})",
         FileBefore::Present,
         {"Memmory Error!"}},
        {"declares more than it sends, then waits",
         R"({"config_size":100,"declared_length":500})",
         FileBefore::Present,
         {}},
    };
    std::vector<std::string> devices;
    for (size_t i = 0; i < std::size(rows); ++i) {
        devices.push_back(TransferDevice("127.0.6." + std::to_string(10 + i), rows[i].transfer));
    }
    StartDevices(devices);
    const std::vector<uint8_t> old{'o', 'l', 'd'};
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.what);
        const std::string path = dir.File("row" + std::to_string(i) + ".cfg");
        // Known old content goes in first, so a download that truncated or replaced the file
        // before failing would show.
        if (row.before == FileBefore::Present) WriteBytes(path, old);
        int result = -1;
        const Lines lines =
            Run(0x7F00060Au + static_cast<uint32_t>(i), TRANSFER_CONFIG_DOWNLOAD, path, &result);
        // Guards the fixed index: "Connected!" must be the sixth line, and the tail starts right
        // behind it.
        ASSERT_GE(lines.size(), 6u);
        EXPECT_EQ(lines[5], "Connected!");
        EXPECT_EQ(Lines(lines.begin() + 6, lines.end()), row.tail);
        // 0 is the failed result; the -1 set beforehand shows that the job really wrote it.
        EXPECT_EQ(result, 0);
        if (row.before == FileBefore::Present) {
            EXPECT_EQ(ReadBytes(path), old);
        } else {
            EXPECT_FALSE(std::filesystem::exists(path));
        }
    }
    // No half-written or temporary file is left beside the kept ones.
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"row5.cfg", "row6.cfg"}));
}

TEST_F(FaultMatrixTest, NoDeviceListeningFailsToConnectAndTouchesNothing) {
    StartDevices({TransferDevice("127.0.6.1", "{}")});
    sim.Stop();  // the port is closed now: every connect is refused
    const std::string path = dir.File("kept.cfg");
    // One file serves all three modes, as the download's target and as the uploads' source, and
    // must come out unchanged from each.
    WriteBytes(path, {'k'});
    struct Row {
        int32_t mode;
        const char* last;
    };
    const Row rows[] = {{TRANSFER_CONFIG_DOWNLOAD, "ERROR: Connection failed!"},
                        {TRANSFER_FIRMWARE_UPLOAD, "ERROR: Connection failed!"},
                        {TRANSFER_CONFIG_UPLOAD, "ERROR: Connection failed!"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        int result = -1;
        const Lines lines = Run(0x7F000601, row.mode, path, &result);
        ASSERT_FALSE(lines.empty());
        // The target must be logged before the failure, which shows that the job got as far as
        // trying to connect.
        EXPECT_NE(std::find(lines.begin(), lines.end(), "Connecting to  127.0.6.1"), lines.end());
        EXPECT_EQ(lines.back(), row.last);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(ReadBytes(path), std::vector<uint8_t>{'k'});
    }
}

// ---- firmware upload ----

TEST_F(FaultMatrixTest, FirmwareRows) {
    CTransferTimeouts::SetForTesting(1, 1);
    struct Row {
        const char* what;
        const char* transfer;
        int result;
        Lines tail;  // the lines after "Uploading..."
    };
    // The log texts are compared letter for letter. Silence after the image gives three
    // "Unexpectrd antwort" lines before the job fails. A status that arrives uses up none of them:
    // after "Or!" all three still follow. Repeated "Ready!" replies are accepted until the
    // flashing is reported done, the one case with result 1.
    const Row rows[] = {
        {"stays silent after the image",
         R"({"statuses":[]})",
         0,
         {"Unexpectrd antwort", "Unexpectrd antwort", "Unexpectrd antwort"}},
        {"answers 'Or', then stays silent",
         R"({"statuses":[0]})",
         0,
         {"Status reply: Or!", "Unexpectrd antwort", "Unexpectrd antwort", "Unexpectrd antwort"}},
        {"answers twice 'Ready', then finishes",
         R"({"statuses":[2,2,9]})",
         1,
         {"Status reply: Ready!", "Status reply: Ready!", "Status reply: Flashing ready!",
          "System rebooting..."}},
    };
    std::vector<std::string> devices;
    for (size_t i = 0; i < std::size(rows); ++i) {
        devices.push_back(TransferDevice("127.0.7." + std::to_string(10 + i), rows[i].transfer));
    }
    StartDevices(devices);
    const std::string path = dir.File("image.bin");
    WriteBytes(path, PatternBytes(3000, 4));
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].what);
        int result = -1;
        const Lines lines =
            Run(0x7F00070Au + static_cast<uint32_t>(i), TRANSFER_FIRMWARE_UPLOAD, path, &result);
        const auto uploading = std::find(lines.begin(), lines.end(), "Uploading...");
        // Has to stop the test here: stepping one past end() in the next line would be undefined.
        ASSERT_NE(uploading, lines.end());
        EXPECT_EQ(Lines(uploading + 1, lines.end()), rows[i].tail);
        EXPECT_EQ(result, rows[i].result);
    }
}

// ---- the simulator killed in the middle of an exchange ----

TEST_F(FaultMatrixTest, SimulatorKilledMidExchange) {
    // Long waits: only the killed connection can end these jobs early.
    CTransferTimeouts::SetForTesting(30, 30);
    // One simulator and one job per row; killAfter is the simulator log text that must appear
    // before the kill.
    struct Row {
        const char* what;
        int32_t mode;
        const char* transfer;
        const char* killAfter;  // the simulator's event that marks the middle of the exchange
        Lines tail;             // the lines after "Connected!"
    };
    // The simulator's 60 s pauses outlast the tool's 30 s waits, so it doesn't carry on by itself.
    // In the firmware row a single "Unexpectrd antwort" is expected, not the three that mere
    // silence brings: a closed connection ends the job at once.
    const Row rows[] = {
        {"download, killed while it stalls in the payload",
         TRANSFER_CONFIG_DOWNLOAD,
         R"({"config_size":200000,"stall_ms":60000})",
         "tcp-config-stall",
         {}},
        {"firmware, killed while the tool waits for a status",
         TRANSFER_FIRMWARE_UPLOAD,
         R"({"statuses":[{"status":2,"delay_ms":60000}]})",
         "tcp-firmware ",
         {"Uploading...", "Unexpectrd antwort"}},
    };
    const std::string image = dir.File("image.bin");
    WriteBytes(image, PatternBytes(2000, 6));
    const std::vector<uint8_t> old{'o', 'l', 'd'};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Started afresh for each row, since the previous row killed its simulator.
        StartDevices({TransferDevice("127.0.8.1", row.transfer)});
        const std::string kept = dir.File("kept.cfg");
        // Written for the firmware row as well, where no job touches it, so the same check at the
        // end holds for both rows.
        WriteBytes(kept, old);
        const std::string path = row.mode == TRANSFER_CONFIG_DOWNLOAD ? kept : image;
        int result = -1;
        Lines lines;
        // The job blocks, so it runs beside this thread, which waits for the event and kills the
        // simulator. lines and result belong to the job's thread until the join.
        std::thread job([&] { lines = Run(0x7F000801, row.mode, path, &result); });
        const bool reached = !sim.WaitForEvent(row.killAfter, 30s).empty();
        if (reached) sim.Kill();
        job.join();  // ends at the closed connection, or after its 30 s waits at the latest
        sim.Stop();
        // Checked after the join and the stop, so a missed event leaves neither a running thread
        // nor a simulator behind.
        ASSERT_TRUE(reached);
        const auto connected = std::find(lines.begin(), lines.end(), "Connected!");
        ASSERT_NE(connected, lines.end());
        EXPECT_EQ(Lines(connected + 1, lines.end()), row.tail);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(ReadBytes(kept), old);
    }
}

}  // namespace
