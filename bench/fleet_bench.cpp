// The window with a whole /16 of devices: adding them to its list, a header-click sort and the
// memory per listed device (each at 6,553 and 65,534 devices; times are the UI thread's CPU
// time), and a scan measured from inside the window: how long its event loop was blocked and
// how late a heading click was answered.
//   bench_fleet                          prints table rows of the list figures (offscreen)
//   bench_fleet --child add|memory N     one figure of a fresh window, as JSON
//   bench_fleet --scan PORT [--clicks none|posted|external] [--screenshot FILE.png]
//                                        the window scans 127.255.255.255:PORT and prints JSON
#include <QApplication>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/fleet_scan_probe.h"
#include "bench/resident_memory.h"
#include "discovery/model/device_info.h"
#include "gui/qt/device_list/device_list.h"
#include "gui/qt/main_dlg.h"
#include "gui/shared/command_ids.h"
#include "platform/byte_order.h"

namespace {

constexpr int kSmall = 6553;
constexpr int kLarge = 65534;
constexpr int kSortRounds = 5;

// CPU time of the calling (UI) thread: the machine is shared, so wall time would also count
// the time other processes held the cores.
double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Records as `kandrel-devsim --generate` answers: 127.1.0.1 onwards, arriving in random order.
std::vector<std::unique_ptr<CDeviceInfo>> MakeFleet(int count) {
    std::vector<uint32_t> order(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) order[static_cast<size_t>(i)] = static_cast<uint32_t>(i);
    std::shuffle(order.begin(), order.end(), std::mt19937(16));
    std::vector<std::unique_ptr<CDeviceInfo>> devices;
    devices.reserve(order.size());
    for (uint32_t i : order) {
        uint8_t reply[210] = {'M', 'A', 'C', ':', 0x02, 0};
        platform::WriteBigEndian32(reply + 6, i);
        std::memcpy(reply + 14, "T3300 V2.14", 11);
        std::memcpy(reply + 138, "0", 1);
        platform::WriteBigEndian32(reply + 170, 0xFFFF0000u);
        platform::WriteBigEndian32(reply + 174, 0x7F000001u);
        std::memcpy(reply + 178, "CAMERA-0000#", 12);
        std::memcpy(reply + 198, "1765800000", 10);
        devices.push_back(std::make_unique<CDeviceInfo>(0x7F010001u + i, reply, sizeof reply));
    }
    return devices;
}

// A fresh window (offscreen) takes `count` devices; prints the time of the adds, the median time
// of a header-click sort, or the resident memory per device, as one JSON object.
int RunChild(const std::string& mode, int count, int argc, char** argv) {
    QApplication app(argc, argv);
    CMainDlg window(nullptr, false);
    window.Create();
    window.show();
    QCoreApplication::processEvents();
    CDeviceList& list = window.DeviceList();
    auto devices = MakeFleet(count);
    const long before = ResidentBytes();
    const double start = ThreadCpuMs();
    for (auto& device : devices) list.AddDevice(std::move(device));
    QCoreApplication::processEvents();  // the view's share of the work
    const double addMs = ThreadCpuMs() - start;
    if (list.rowCount() != count) return 1;
    if (mode == "memory") {
        std::printf("{\"bytes_per_device\": %ld}\n", (ResidentBytes() - before) / count);
        return 0;
    }
    std::vector<double> sorts;
    for (int round = 0; round < kSortRounds; ++round) {
        const int column = round % 2 ? CDeviceTable::kColumnNetmask : CDeviceTable::kColumnMac;
        const double sortStart = ThreadCpuMs();
        window.OnHeaderItemClick(column, 0);
        QCoreApplication::processEvents();
        sorts.push_back(ThreadCpuMs() - sortStart);
    }
    std::sort(sorts.begin(), sorts.end());
    std::printf("{\"add_ms\": %.3f, \"sort_ms\": %.3f}\n", addMs, sorts[sorts.size() / 2]);
    return 0;
}

// Runs this program as a child and returns the number after `key` in its output, or -1.
double ChildFigure(const char* self, const char* mode, int count, const char* key) {
    const std::string command =
        std::string(self) + " --child " + mode + " " + std::to_string(count) + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return -1;
    std::string output;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    if (pclose(pipe) != 0) return -1;
    const size_t at = output.find(std::string("\"") + key + "\": ");
    return at == std::string::npos ? -1 : std::atof(output.c_str() + at + std::strlen(key) + 4);
}

// The median of three children's figures: single runs of the small list vary by a third on this
// shared machine, and the ratios divide by them. -1 when a child failed.
double MedianFigure(const char* self, const char* mode, int count, const char* key) {
    std::vector<double> figures;
    for (int run = 0; run < 3; ++run) {
        const double figure = ChildFigure(self, mode, count, key);
        if (figure < 0) return -1;
        figures.push_back(figure);
    }
    std::sort(figures.begin(), figures.end());
    return figures[1];
}

int PrintListFigures(const char* self) {
    const double addSmall = MedianFigure(self, "add", kSmall, "add_ms");
    const double addLarge = MedianFigure(self, "add", kLarge, "add_ms");
    const double sortSmall = MedianFigure(self, "add", kSmall, "sort_ms");
    const double sortLarge = MedianFigure(self, "add", kLarge, "sort_ms");
    const double memory = ChildFigure(self, "memory", kLarge, "bytes_per_device");
    if (addSmall <= 0 || addLarge <= 0 || sortSmall <= 0 || sortLarge <= 0 || memory < 0) {
        std::fprintf(stderr, "bench_fleet: a child failed\n");
        return 1;
    }
    std::printf(
        "| add 65,534 devices to the window's list, CPU, median of 3 (6,553: %.1f ms) | %.1f ms | "
        "ratio %.1f (target <= 12) |\n",
        addSmall, addLarge, addLarge / addSmall);
    std::printf(
        "| header-click sort of 65,534 rows in the window, CPU, median of 3 (6,553: %.1f ms) | "
        "%.1f ms | "
        "ratio %.1f (target <= 10) |\n",
        sortSmall, sortLarge, sortLarge / sortSmall);
    std::printf(
        "| window memory per listed device at 65,534 devices | %.0f bytes | "
        "resident set growth (target <= 1024) |\n",
        memory);
    return 0;
}

// --scan PORT [--clicks none|posted|external] [--screenshot FILE.png]
int RunScanOptions(int argc, char** argv) {
    FleetClicks clicks = FleetClicks::Posted;
    const char* screenshot = nullptr;
    for (int i = 3; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const std::string value = argv[i + 1];
        if (name == "--screenshot") {
            screenshot = argv[i + 1];
        } else if (name == "--clicks" && value == "none") {
            clicks = FleetClicks::None;
        } else if (name == "--clicks" && value == "posted") {
            clicks = FleetClicks::Posted;
        } else if (name == "--clicks" && value == "external") {
            clicks = FleetClicks::External;
        } else {
            std::fprintf(stderr, "bench_fleet: unknown option %s\n", name.c_str());
            return 2;
        }
    }
    if (argc % 2 == 0) {
        std::fprintf(stderr, "bench_fleet: %s lacks its value\n", argv[argc - 1]);
        return 2;
    }
    return RunFleetScan(argv[2], clicks, screenshot, argc, argv);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0)
        return RunChild(argv[2], std::atoi(argv[3]), argc, argv);
    if (argc >= 3 && std::strcmp(argv[1], "--scan") == 0) return RunScanOptions(argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return PrintListFigures(argv[0]);
}
