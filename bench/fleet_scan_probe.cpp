#include "bench/fleet_scan_probe.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <time.h>
#include <unistd.h>

#include "discovery/scan/discovery_scan.h"
#include "gui/qt/main_dlg.h"
#include "gui/shared/command_ids.h"
#include "options/endpoint_options.h"
#include "platform/endpoints.h"
#include "platform/socket_layer.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// CPU time of the calling (UI) thread: on a shared machine a block in wall time may also be time
// in which other processes held the cores.
double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

long long MonotonicNs(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

// A settings folder of its own, so the window's placement neither comes from nor goes to the
// user's settings; removed at the end.
class ScratchConfig {
public:
    ScratchConfig() {
        char pattern[] = "/tmp/kandrel-fleet-config-XXXXXX";
        if (mkdtemp(pattern) == nullptr) return;
        m_path = pattern;
        setenv("XDG_CONFIG_HOME", m_path.c_str(), 1);
    }
    ~ScratchConfig() {
        std::error_code ignored;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
    }

private:
    std::string m_path;
};

// A left click on the middle of a heading, through the event queue as input arrives.
void PostHeadingClick(QHeaderView* header, int column) {
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                    header->height() / 2);
    const QPointF global = header->viewport()->mapToGlobal(QPointF(at));
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
        QCoreApplication::postEvent(
            header->viewport(),
            new QMouseEvent(type, QPointF(at), global, Qt::LeftButton, held, Qt::NoModifier));
    }
}

// Puts the list in IP order, scrolls to the last row, lets the window paint, and saves the window
// as it draws itself.
void SaveShot(CMainDlg& window, QTableView* view, const char* path) {
    // Back in IP order after the heading clicks, so the last row is the last address.
    if (window.DeviceList().SortColumn() != CDeviceTable::kColumnIp)
        window.OnHeaderItemClick(CDeviceTable::kColumnIp, 0);
    view->scrollToBottom();
    const auto until = Clock::now() + std::chrono::milliseconds(500);
    while (Clock::now() < until) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    const QPixmap shot = window.grab();
    if (!shot.save(QString::fromLocal8Bit(path), "PNG"))
        std::fprintf(stderr, "bench_fleet: cannot save %s\n", path);
}

}  // namespace

int RunFleetScan(const char* port, FleetClicks clicks, const char* screenshot, int argc,
                 char** argv) {
    std::string error;
    if (!CEndpointOptions::Apply("--broadcast", "127.255.255.255", &platform::g_endpoints,
                                 &error) ||
        !CEndpointOptions::Apply("--port", port, &platform::g_endpoints, &error) ||
        !CEndpointOptions::Apply("--local-port", "0", &platform::g_endpoints, &error)) {
        std::fprintf(stderr, "bench_fleet: %s\n", error.c_str());
        return 2;
    }
    ScratchConfig config;
    QApplication app(argc, argv);
    if (platform::CSocketLayer::Startup() != 1) return 1;
    int result = 1;
    {
        CMainDlg window(nullptr, true);
        window.Create();
        window.show();
        const QWidget* rescan = window.Item(IDC_RESCAN);
        auto* view = static_cast<QTableView*>(window.Item(IDC_DEVICE_LIST));
        QHeaderView* header = view->horizontalHeader();
        const CDeviceList& list = window.DeviceList();
        const auto ended = [&] { return g_scanBusy == 0 && rescan->isEnabled(); };

        // The event loop's longest absence while the list fills, seen by a 1 ms timer; an
        // absence in which a heading click was answered counts apart (the sort it asked for).
        double longestBlockMs = 0;
        double longestBlockCpuMs = 0;  // the UI thread's own work in one absence, at most
        double longestClickBlockMs = 0;
        bool clickedSinceTick = false;
        Clock::time_point lastTick = Clock::now();
        double lastTickCpu = ThreadCpuMs();
        Clock::time_point endedAt{};
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const auto now = Clock::now();
            const double cpu = ThreadCpuMs();
            if (list.rowCount() > 0 && endedAt == Clock::time_point{}) {
                if (clickedSinceTick) {
                    longestClickBlockMs = std::max(longestClickBlockMs, Ms(now - lastTick));
                } else {
                    longestBlockMs = std::max(longestBlockMs, Ms(now - lastTick));
                    longestBlockCpuMs = std::max(longestBlockCpuMs, cpu - lastTickCpu);
                }
            }
            clickedSinceTick = false;
            lastTick = now;
            lastTickCpu = cpu;
            if (endedAt == Clock::time_point{} && ended()) endedAt = now;
        });
        tick.start(1);

        // Heading clicks answered while the list filled: the window sorts in the same signal,
        // before this handler runs.
        std::vector<int> clickRows;
        std::vector<long long> clickRealtimeNs;
        double slowestClickMs = 0;
        Clock::time_point clickPosted{};
        QObject::connect(header, &QHeaderView::sectionClicked, [&](int) {
            clickedSinceTick = true;
            if (endedAt != Clock::time_point{}) return;
            clickRows.push_back(list.rowCount());
            clickRealtimeNs.push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                          std::chrono::system_clock::now().time_since_epoch())
                                          .count());
            if (clickPosted != Clock::time_point{})
                slowestClickMs = std::max(slowestClickMs, Ms(Clock::now() - clickPosted));
            clickPosted = {};
        });
        QTimer clicker;
        QObject::connect(&clicker, &QTimer::timeout, [&] {
            if (list.rowCount() == 0 || ended() || clickPosted != Clock::time_point{}) return;
            clickPosted = Clock::now();
            PostHeadingClick(header, CDeviceTable::kColumnMac);
        });
        if (clicks == FleetClicks::Posted) clicker.start(250);
        if (clicks == FleetClicks::External) {
            // Where a click on the "Mac Address" heading lands, in screen coordinates.
            QCoreApplication::processEvents();
            const int column = CDeviceTable::kColumnMac;
            const QPoint at = header->viewport()->mapToGlobal(
                QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                       header->height() / 2));
            std::printf("heading %d %d\n", at.x(), at.y());
            std::fflush(stdout);
        }

        const auto deadline = Clock::now() + std::chrono::minutes(5);
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (endedAt != Clock::time_point{} || Clock::now() > deadline) app.quit();
        });
        poll.start(20);
        app.exec();

        if (endedAt != Clock::time_point{}) {
            if (screenshot != nullptr) SaveShot(window, view, screenshot);
            std::string rows;
            std::string times;
            for (size_t i = 0; i < clickRows.size(); ++i) {
                if (i > 0) {
                    rows += ", ";
                    times += ", ";
                }
                rows += std::to_string(clickRows[i]);
                times += std::to_string(clickRealtimeNs[i]);
            }
            std::printf(
                "{\"rows\": %d, \"longest_block_ms\": %.1f, \"longest_block_cpu_ms\": %.1f, "
                "\"longest_click_block_ms\": %.1f, "
                "\"clicks\": %zu, \"slowest_click_ms\": %.1f, \"click_rows\": [%s], "
                "\"click_realtime_ns\": [%s], \"ended_ns\": %lld, \"last_row\": \"%s\"}\n",
                list.rowCount(), longestBlockMs, longestBlockCpuMs, longestClickBlockMs,
                clickRows.size(), slowestClickMs, rows.c_str(), times.c_str(), MonotonicNs(endedAt),
                list.rowCount() > 0 ? list.Table().CellText(list.rowCount() - 1, 0).c_str() : "");
            result = 0;
        } else {
            std::fprintf(stderr, "bench_fleet: the scan did not end\n");
        }
    }
    CDiscoveryScan::Abort();
    platform::CSocketLayer::Cleanup();
    return result;
}
