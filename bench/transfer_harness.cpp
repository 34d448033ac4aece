/*
 * Measures a firmware upload and a configuration download through RunTransferJob and sets each
 * against a plain TCP transfer of the same kind. Run writes the input files, starts the simulator,
 * points the process-wide device port at it and only then starts the socket layer and the rounds.
 * In each round a job's time counts only after its result was checked: the upload by the byte sum
 * the simulator reports, the download by its content. The best times become figures through
 * AddPair once every round has passed.
 */
#include "bench/transfer_harness.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>

#include "bench/plain_tcp_link.h"
#include "platform/byte_order.h"
#include "platform/endpoints.h"
#include "platform/socket_layer.h"
#include "tests/support/child_process.h"
#include "transfer/transfer_job.h"

namespace {

using Clock = std::chrono::steady_clock;
// Has to match the "ip" that Run writes into devices.json, just as the MAC bytes in DeviceRecord
// match its "mac".
constexpr uint32_t kDeviceIp = 0x7F010001u;  // 127.1.0.1

// Keeps the job's log quiet; the last line tells how a failed job ended.
class QuietSink : public CLineSink {
public:
    bool AddLine(const std::string& line) override {
        m_last = line;
        return true;
    }
    std::string m_last;
};

CDeviceInfo DeviceRecord() {
    // Bytes 4 to 9 hold the MAC 02:00:00:00:00:01. The rest starts as zero, so the four version
    // characters copied below are followed by a zero byte.
    uint8_t reply[210] = {'M', 'A', 'C', ':', 0x02, 0, 0, 0, 0, 1};
    std::memcpy(reply + 14, "V2.0", 4);
    platform::WriteBigEndian32(reply + 170, 0xFF000000u);
    return CDeviceInfo(kDeviceIp, reply, sizeof reply);
}

// Seconds that one job took, or a negative value when it failed.
double TimeJob(int mode, const std::string& path, std::string* last) {
    TransferJob job;
    job.m_device = DeviceRecord();
    // Held here as well as in the job, because its last line is read after the job has ended.
    auto sink = std::make_shared<QuietSink>();
    job.m_pSink = sink;
    job.m_strPath = path;
    job.m_nMode = mode;
    const auto start = Clock::now();
    const int ok = RunTransferJob(job);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    *last = sink->m_last;
    // Only a return of 1 counts as success; callers test for a negative time.
    return ok == 1 ? seconds : -1;
}

bool WriteRandomFile(const std::string& path, size_t bytes, uint32_t* sum) {
    std::vector<uint8_t> data(bytes);
    // The fixed seed gives the same image, and so the same sum, on every run with the same size.
    std::mt19937 random(11);
    // Only whole words are filled: of 10 bytes the last two stay zero. The sum below still covers
    // them.
    for (size_t i = 0; i + 4 <= bytes; i += 4) {
        const auto word = static_cast<uint32_t>(random());
        std::memcpy(data.data() + i, &word, 4);
    }
    *sum = 0;
    for (uint8_t b : data) *sum += b;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(bytes));
    return static_cast<bool>(file);
}

// The simulator's configuration: byte i = i*7 + i/256.
bool DownloadIsCorrect(const std::string& path, size_t bytes) {
    // Opened at its end, so that tellg gives the size; a short or long file fails before any byte
    // is compared.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file || static_cast<size_t>(file.tellg()) != bytes) return false;
    std::vector<uint8_t> data(bytes);
    file.seekg(0);
    file.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(bytes));
    for (size_t i = 0; i < bytes; ++i) {
        // Byte 300 must be 2100 + 1 = 2101, cut to eight bits 53. The i / 256 part makes
        // neighbouring 256-byte blocks differ, so a block written in the wrong place is noticed.
        if (data[i] != static_cast<uint8_t>(i * 7 + i / 256)) return false;
    }
    return true;
}

void AddPair(const std::string& what, double job, double plain, double mib,
             std::vector<BenchFigure>* figures) {
    figures->push_back({what + ": tool", job, "s", std::to_string(mib / job) + " MiB/s"});
    figures->push_back({what + ": plain TCP", plain, "s", std::to_string(mib / plain) + " MiB/s"});
    // Above 1 the tool was faster: 1.8 s plain against 2.0 s for the tool gives 0.9.
    figures->push_back({what + ": ratio plain/tool", plain / job, "x", "target >= 0.8"});
}

}  // namespace

CTransferHarness::CTransferHarness(std::string devsimPath, std::string workDirectory)
    : m_devsim(std::move(devsimPath)), m_dir(std::move(workDirectory)) {}

bool CTransferHarness::Run(size_t uploadBytes, size_t downloadBytes, int rounds,
                           std::vector<BenchFigure>* figures, std::string* error) {
    const std::string firmware = m_dir + "/firmware.bin";
    const std::string download = m_dir + "/config.bin";
    const std::string devices = m_dir + "/devices.json";
    uint32_t firmwareSum = 0;
    if (!WriteRandomFile(firmware, uploadBytes, &firmwareSum)) {
        *error = "cannot write " + firmware;
        return false;
    }
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // simulator starts.
    std::ofstream(devices) << R"([{"mac": "02:00:00:00:00:01", "ip": "127.1.0.1",)"
                           << R"( "transfer": {"config_size": )" << downloadBytes << "}}]\n";
    CChildProcess devsim;
    if (!devsim.Start({m_devsim, "--config", devices, "--port", "0", "--duration", "600"})) {
        *error = "cannot start " + m_devsim;
        return false;
    }
    const auto ready = devsim.WaitForLine("ready port=", std::chrono::seconds(30));
    if (!ready) {
        *error = "the simulator did not report ready";
        return false;
    }
    // Port 0 lets the system choose, so the real port is taken from the ready line: the digits
    // after its first '='.
    platform::g_endpoints.devicePort =
        static_cast<uint16_t>(std::stoi(ready->substr(ready->find('=') + 1)));
    platform::CSocketLayer::Startup();

    // Larger than any real time, so the first round replaces them; `rounds` has to be at least 1.
    double bestUpload = 1e9, bestPlainUpload = 1e9, bestDownload = 1e9, bestPlainDownload = 1e9;
    std::string last;
    bool ok = true;
    for (int round = 0; round < rounds && ok; ++round) {
        // Alternate the two so that a burst of load elsewhere hits both alike.
        const double up = TimeJob(TRANSFER_FIRMWARE_UPLOAD, firmware, &last);
        char sumText[16];
        // Eight digits with leading zeros, so a sum of 0x12ab is looked for as sum=000012ab.
        std::snprintf(sumText, sizeof sumText, "%08x", firmwareSum);
        const auto event = devsim.WaitForLine("tcp-firmware ", std::chrono::seconds(30));
        if (up < 0 || !event || event->find(std::string("sum=") + sumText) == std::string::npos) {
            *error = "firmware upload failed: " + last + " / " + event.value_or("no event");
            ok = false;
            break;
        }
        bestUpload = std::min(bestUpload, up);
        bestPlainUpload = std::min(bestPlainUpload, CPlainTcpLink::Upload(firmware));

        // Without this a good file from the round before could pass the check after a job that
        // wrote nothing.
        std::remove(download.c_str());
        const double down = TimeJob(TRANSFER_CONFIG_DOWNLOAD, download, &last);
        if (down < 0 || !DownloadIsCorrect(download, downloadBytes)) {
            *error = "configuration download failed or wrong: " + last;
            ok = false;
            break;
        }
        bestDownload = std::min(bestDownload, down);
        bestPlainDownload =
            std::min(bestPlainDownload, CPlainTcpLink::Download(downloadBytes + 8, download));
    }
    // A failed round leaves the loop by break, not return, so that it passes through this cleanup
    // too.
    devsim.Stop();
    platform::CSocketLayer::Cleanup();
    std::remove(firmware.c_str());
    std::remove(download.c_str());
    std::remove(devices.c_str());
    if (!ok) return false;
    const double upMib = static_cast<double>(uploadBytes) / (1 << 20);
    const double downMib = static_cast<double>(downloadBytes) / (1 << 20);
    // The label rounds down to whole MiB, while the rate uses the exact size.
    AddPair("firmware upload " + std::to_string(uploadBytes >> 20) + " MiB", bestUpload,
            bestPlainUpload, upMib, figures);
    AddPair("config download " + std::to_string(downloadBytes >> 20) + " MiB + write", bestDownload,
            bestPlainDownload, downMib, figures);
    return true;
}
