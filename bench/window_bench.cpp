// Start-up time of the main window against a bare Qt dialog, each measured from process start to
// the window shown (offscreen), and the window's memory per listed device.
//   bench_window                 runs the children and prints table rows
//   bench_window --child bare|window|memory
//   bench_window --scan PORT     the window scans 127.255.255.255:PORT (offscreen) and prints its
//                                list as JSON once the scan has ended (used by bench_programs)
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/resident_memory.h"
#include "discovery/model/device_info.h"
#include "discovery/scan/discovery_scan.h"
#include "gui/qt/device_list/device_list.h"
#include "gui/qt/main_dlg.h"
#include "gui/shared/command_ids.h"
#include "options/endpoint_options.h"
#include "platform/byte_order.h"
#include "platform/endpoints.h"
#include "platform/socket_layer.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kDevices = 10000;
constexpr int kRounds = 31;

void Shown() {
    QCoreApplication::processEvents();
    std::printf("shown\n");
    std::fflush(stdout);
}

int RunChild(const std::string& mode, int argc, char** argv) {
    QApplication app(argc, argv);
    if (mode == "bare") {
        QDialog dialog;
        dialog.resize(840, 480);
        dialog.show();
        Shown();
        return 0;
    }
    CMainDlg window(nullptr, false);
    window.Create();
    window.show();
    Shown();
    if (mode != "memory") return 0;
    const long before = ResidentBytes();
    for (int i = 0; i < kDevices; ++i) {
        uint8_t reply[210] = {'M', 'A', 'C', ':', 0x02, 0};
        platform::WriteBigEndian32(reply + 6, static_cast<uint32_t>(i));
        std::memcpy(reply + 14, "T3300 V2.14", 11);
        std::memcpy(reply + 138, "0", 1);
        platform::WriteBigEndian32(reply + 170, 0xFFFF0000u);
        platform::WriteBigEndian32(reply + 174, 0x0A000001u);
        std::memcpy(reply + 178, "CAMERA-0000#", 12);
        std::memcpy(reply + 198, "1765800000", 10);
        const uint32_t ip = 0x0A000000u + static_cast<uint32_t>((i * 7919) % 0xFFFFFF);
        window.DeviceList().AddDevice(std::make_unique<CDeviceInfo>(ip, reply, sizeof reply));
    }
    QCoreApplication::processEvents();
    std::printf("rows=%d bytes_per_device=%ld\n", window.DeviceList().rowCount(),
                (ResidentBytes() - before) / kDevices);
    return 0;
}

// A settings folder of its own (XDG_CONFIG_HOME) for this process and its children, so the
// window's stored placement neither comes from nor goes to the user's settings; removed at the end.
class PrivateConfigDir {
public:
    PrivateConfigDir() {
        char pattern[] = "/tmp/kandrel-bench-config-XXXXXX";
        if (mkdtemp(pattern) == nullptr) return;
        m_path = pattern;
        setenv("XDG_CONFIG_HOME", m_path.c_str(), 1);
    }
    // Stores the window's placement as a window closed earlier leaves it: 840 x 480 at (40, 30),
    // the bare dialog's size, so every round restores it and none rewrites the settings file.
    void StorePlacement() const {
        if (m_path.empty()) return;
        std::filesystem::create_directories(m_path + "/Quorvelin");
        std::FILE* f = std::fopen((m_path + "/Quorvelin/Kndrl.conf").c_str(), "w");
        if (f == nullptr) return;
        std::fputs("[General]\nLeft=40\nTop=30\nRight=880\nBottom=510\n", f);
        std::fclose(f);
    }
    ~PrivateConfigDir() {
        std::error_code ignored;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
    }

private:
    std::string m_path;
};

// Opens the window with its first scan aimed at the simulator, waits for the scan to end and prints
// the listed MAC addresses as a JSON array of {"mac": ...}, as `kandrel-cli scan --format json`.
int RunScan(const char* port, int argc, char** argv) {
    std::string error;
    if (!CEndpointOptions::Apply("--broadcast", "127.255.255.255", &platform::g_endpoints,
                                 &error) ||
        !CEndpointOptions::Apply("--port", port, &platform::g_endpoints, &error) ||
        !CEndpointOptions::Apply("--local-port", "0", &platform::g_endpoints, &error)) {
        std::fprintf(stderr, "bench_window: %s\n", error.c_str());
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    PrivateConfigDir config;
    QApplication app(argc, argv);
    if (platform::CSocketLayer::Startup() != 1) return 1;
    int result = 1;
    {
        CMainDlg window(nullptr, true);
        window.Create();
        window.show();
        // The scan is over when the Rescan button is enabled again: the scan's last call, which
        // reaches the window after every device it handed over.
        const QWidget* rescan = window.Item(IDC_RESCAN);
        const auto ended = [&] { return g_scanBusy == 0 && rescan->isEnabled(); };
        QTimer poll;
        const auto deadline = Clock::now() + std::chrono::minutes(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (ended() || Clock::now() > deadline) app.quit();
        });
        poll.start(20);
        app.exec();
        if (ended()) {
            std::string json = "[";
            const CDeviceList& list = window.DeviceList();
            for (int row = 0; row < list.rowCount(); ++row) {
                if (row > 0) json += ",";
                json += "{\"mac\":\"" + list.Device(row)->GetMacText() + "\"}";
            }
            std::printf("%s]\n", json.c_str());
            result = 0;
        } else {
            std::fprintf(stderr, "bench_window: the scan did not end\n");
        }
    }
    CDiscoveryScan::Abort();
    platform::CSocketLayer::Cleanup();
    return result;
}

// Starts this program as a child and returns the seconds until it printed its first line.
double TimeChild(const char* self, const char* mode, std::string* output) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    char* childArgv[] = {const_cast<char*>(self), const_cast<char*>("--child"),
                         const_cast<char*>(mode), nullptr};
    pid_t pid = 0;
    const auto start = Clock::now();
    const int spawned = posix_spawn(&pid, self, &actions, nullptr, childArgv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        return -1;
    }
    double seconds = -1;
    char buffer[512];
    ssize_t got = 0;
    while ((got = read(pipeFds[0], buffer, sizeof buffer)) > 0) {
        if (seconds < 0) seconds = std::chrono::duration<double>(Clock::now() - start).count();
        output->append(buffer, static_cast<size_t>(got));
    }
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The median of each round's window time over the same round's bare time: a round's two starts
// follow each other, so a neighbour's load that slows a whole round cancels out.
double MedianPairRatio(const std::vector<double>& window, const std::vector<double>& bare) {
    std::vector<double> ratios;
    for (size_t i = 0; i < window.size(); ++i) ratios.push_back(window[i] / bare[i]);
    return Median(ratios);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0) return RunChild(argv[2], argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--scan") == 0) return RunScan(argv[2], argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    PrivateConfigDir config;
    config.StorePlacement();
    std::vector<double> bare;
    std::vector<double> window;
    for (int round = 0; round < kRounds; ++round) {  // interleaved, so load hits both alike
        std::string ignored;
        const double b = TimeChild(argv[0], "bare", &ignored);
        const double w = TimeChild(argv[0], "window", &ignored);
        if (b < 0 || w < 0) {
            std::fprintf(stderr, "bench_window: a child failed\n");
            return 1;
        }
        bare.push_back(b);
        window.push_back(w);
    }
    std::string memory;
    if (TimeChild(argv[0], "memory", &memory) < 0) {
        std::fprintf(stderr, "bench_window: the memory child failed\n");
        return 1;
    }
    const size_t at = memory.find("rows=");
    const std::string figures = at == std::string::npos ? "?" : memory.substr(at);
    std::printf(
        "| window shown, from process start (median of %d) | %.0f ms | bare Qt dialog %.0f ms; "
        "ratio %.2f, of each round's pair %.2f, of the fastest starts %.2f (target <= 1.5) |\n",
        kRounds, Median(window) * 1000, Median(bare) * 1000, Median(window) / Median(bare),
        MedianPairRatio(window, bare),
        *std::min_element(window.begin(), window.end()) /
            *std::min_element(bare.begin(), bare.end()));
    std::printf("| window memory with %d devices | %s | resident set growth per device |\n",
                kDevices, figures.substr(0, figures.find('\n')).c_str());
    return 0;
}
