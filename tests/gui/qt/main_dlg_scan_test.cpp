// The real window filled by a real scan of simulated devices on loopback, and the window
// closing while that scan still runs.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <thread>

#include "discovery/scan/discovery_scan.h"
#include "gui/qt/main_dlg.h"
#include "gui/qt/rescan_timer.h"
#include "gui/shared/command_ids.h"
#include "platform/endpoints.h"
#include "platform/socket_api.h"
#include "platform/socket_handle.h"
#include "platform/worker_thread.h"
#include "tests/support/child_process.h"

namespace {

using namespace std::chrono_literals;

class MainDlgScanTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        saved = platform::g_endpoints;
    }
    void TearDown() override {
        sim.Stop();
        EXPECT_TRUE(platform::CWorkerThread::WaitForAll(10s));
        platform::g_endpoints = saved;
    }
    // Starts the simulator (`process`, or the fixture's) with `devices` on a free port and points
    // the scans at it.
    void StartSimulator(const std::vector<std::string>& devices, CChildProcess* process = nullptr) {
        CChildProcess& started = process != nullptr ? *process : sim;
        std::vector<std::string> argv = {KANDREL_DEVSIM_PATH, "--port", "0", "--duration", "60"};
        for (const std::string& d : devices) {
            argv.push_back("--device");
            argv.push_back(d);
        }
        ASSERT_TRUE(started.Start(argv));
        const auto ready = started.WaitForLine("ready port=", 10s);
        ASSERT_TRUE(ready.has_value());
        platform::g_endpoints.broadcast = 0x7FFFFFFFu;  // 127.255.255.255
        platform::g_endpoints.devicePort =
            static_cast<uint16_t>(std::stoi(ready->substr(std::string("ready port=").size())));
        platform::g_endpoints.localPort = 0;
    }
    // Runs the UI thread's events until `done` holds or the bound runs out.
    static bool PumpUntil(const std::function<bool()>& done, std::chrono::seconds bound) {
        const auto end = std::chrono::steady_clock::now() + bound;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            std::this_thread::sleep_for(5ms);
        }
        return true;
    }

    QTemporaryDir dir;
    CChildProcess sim;
    platform::CEndpoints saved;
};

TEST_F(MainDlgScanTest, FirstScanFillsTheWindow) {
    StartSimulator({"mac=02:00:00:00:00:03,ip=127.0.0.4,version=V3,dhcp_name=cam-c",
                    "mac=02:00:00:00:00:01,ip=127.0.0.2,version=V1,dhcp_name=cam-a",
                    "mac=02:00:00:04:00:02,ip=127.0.0.3,version=V2,dhcp_name=cam-b"});
    CMainDlg dlg;  // starts the first scan at once
    ASSERT_TRUE(dlg.Create());
    EXPECT_FALSE(dlg.Item(IDC_RESCAN)->isEnabled());  // disabled for the whole scan
    ASSERT_TRUE(PumpUntil([&] { return g_scanBusy.load() == 0; }, 20s));
    PumpUntil([&] { return dlg.Item(IDC_RESCAN)->isEnabled(); }, 5s);
    EXPECT_TRUE(dlg.Item(IDC_RESCAN)->isEnabled());
    ASSERT_EQ(dlg.DeviceList().rowCount(), 3);
    const char* ips[] = {"127.0.0.2", "127.0.0.3", "127.0.0.4"};
    const char* names[] = {"cam-a", "cam-b", "cam-c"};
    for (int r = 0; r < 3; ++r) {
        const CDeviceList& list = dlg.DeviceList();
        EXPECT_EQ(list.data(list.index(r, 0)).toString(), QString("%1.").arg(r + 1));
        EXPECT_EQ(list.data(list.index(r, 2)).toString(), ips[r]);
        EXPECT_EQ(list.data(list.index(r, 3)).toString(), names[r]);
    }
    dlg.done(CTemplateDialog::kIdCancel);
}

TEST_F(MainDlgScanTest, ClosingDuringAScanDropsItsCalls) {
    // The later devices answer late, so the scan is still running when the window goes.
    StartSimulator({"mac=02:00:00:00:00:01,ip=127.0.0.2",
                    "mac=02:00:00:00:00:02,ip=127.0.0.3,delay_ms=300",
                    "mac=02:00:00:00:00:03,ip=127.0.0.4,delay_ms=600"});
    {
        CMainDlg dlg;
        ASSERT_TRUE(dlg.Create());
        dlg.show();
        ASSERT_TRUE(PumpUntil([&] { return dlg.DeviceList().rowCount() >= 1; }, 20s));
        dlg.close();  // the close box
        EXPECT_FALSE(dlg.isVisible());
    }  // window and its records gone while the scan may still be waiting for replies
    EXPECT_TRUE(platform::CWorkerThread::WaitForAll(10s));
    EXPECT_EQ(g_scanBusy.load(), 0);
    // Queued calls that come up now find the bridge detached.
    QCoreApplication::processEvents();
}

TEST_F(MainDlgScanTest, ClosingAtAnyMomentOfAScanEndsItPromptlyWithThePortFree) {
    // As the application ends after its window: the scan is aborted and every worker waited for.
    // Left alone, the scan would run on for seconds (a device answers every 800 ms).
    struct Case {
        const char* name;
        int rowsBeforeClosing;
    };
    for (const Case& c : {Case{"before any reply", 0}, Case{"between replies", 1}}) {
        SCOPED_TRACE(c.name);
        uint16_t port = 0;
        {
            platform::CSocketHandle probe(platform::CreateUdpSocket());
            ASSERT_EQ(platform::BindIPv4(probe.Get(), {0, 0}), 0);
            port = platform::LocalEndpoint(probe.Get()).port;
        }
        StartSimulator({"mac=02:00:00:00:00:01,ip=127.0.0.2,delay_ms=300",
                        "mac=02:00:00:00:00:02,ip=127.0.0.3,delay_ms=1100",
                        "mac=02:00:00:00:00:03,ip=127.0.0.4,delay_ms=1900",
                        "mac=02:00:00:00:00:04,ip=127.0.0.5,delay_ms=2700"});
        platform::g_endpoints.localPort = port;
        std::chrono::steady_clock::time_point closed;
        {
            CMainDlg dlg;
            ASSERT_TRUE(dlg.Create());
            dlg.show();
            ASSERT_TRUE(
                PumpUntil([&] { return dlg.DeviceList().rowCount() >= c.rowsBeforeClosing; }, 20s));
            ASSERT_EQ(g_scanBusy.load(), 1);
            dlg.close();
            closed = std::chrono::steady_clock::now();
        }
        CDiscoveryScan::Abort();
        EXPECT_TRUE(platform::CWorkerThread::WaitForAll(10s));
        // Far below the 3 s a reader spinning on its shut-down socket would hold the process.
        EXPECT_LT(std::chrono::steady_clock::now() - closed, 700ms);
        EXPECT_EQ(platform::CWorkerThread::RunningCount(), 0);
        platform::CSocketHandle next(platform::CreateUdpSocket());
        EXPECT_EQ(platform::BindIPv4(next.Get(), {0, port}), 0) << "the scan's port is still held";
        QCoreApplication::processEvents();
        sim.Stop();
    }
}

}  // namespace

namespace {

TEST_F(MainDlgScanTest, RescanEveryKeepsTheRowsAndMarksWhatChangedUntilTurnedOff) {
    const std::string a = "02:00:00:00:00:01", b = "02:00:00:00:00:02", c = "02:00:00:00:00:03";
    StartSimulator(
        {"mac=" + a + ",ip=127.0.0.2,version=V1", "mac=" + b + ",ip=127.0.0.3,version=V1"});
    CMainDlg dlg(nullptr, false);
    ASSERT_TRUE(dlg.Create());
    EXPECT_EQ(dlg.RescanTimer()->Period(), 0);  // off by default
    dlg.RescanTimer()->SetPeriod(30);
    const auto scanned = [&] {
        return PumpUntil(
            [&] { return g_scanBusy.load() == 0 && dlg.Item(IDC_RESCAN)->isEnabled(); }, 20s);
    };
    ASSERT_TRUE(dlg.RescanTimer()->Fire());
    ASSERT_TRUE(scanned());
    CDeviceList& list = dlg.DeviceList();
    ASSERT_EQ(list.rowCount(), 2);
    dlg.List()->selectRow(list.Table().RowOfMac(a));
    ASSERT_NE(dlg.GetSelectedDevice(), nullptr);
    const int scrolled = dlg.List()->verticalScrollBar()->value();

    // The devices change: a's version, b stops answering, c appears.
    sim.Stop();
    CChildProcess changed;
    StartSimulator(
        {"mac=" + a + ",ip=127.0.0.2,version=V2", "mac=" + c + ",ip=127.0.0.4,version=V1"},
        &changed);
    ASSERT_TRUE(dlg.RescanTimer()->Fire());
    ASSERT_TRUE(scanned());
    ASSERT_EQ(list.rowCount(), 3);  // b stays listed
    const auto markOf = [&](const std::string& mac) {
        return list.MarkOf(list.Table().RowOfMac(mac));
    };
    const auto tipOf = [&](const std::string& mac) {
        return list.data(list.index(list.Table().RowOfMac(mac), 1), Qt::ToolTipRole).toString();
    };
    EXPECT_EQ(markOf(a), RowMark::Changed);
    EXPECT_EQ(markOf(b), RowMark::Gone);
    EXPECT_EQ(markOf(c), RowMark::New);
    EXPECT_TRUE(tipOf(b).startsWith("gone")) << tipOf(b).toStdString();
    EXPECT_TRUE(tipOf(c).startsWith("new"));
    const QVariant grey = list.data(list.index(list.Table().RowOfMac(b), 2), Qt::ForegroundRole);
    EXPECT_TRUE(grey.isValid());
    EXPECT_FALSE(list.data(list.index(list.Table().RowOfMac(a), 2), Qt::ForegroundRole).isValid());
    // The selection stayed on a, whose row was replaced, and the list did not scroll.
    ASSERT_NE(dlg.GetSelectedDevice(), nullptr);
    EXPECT_EQ(dlg.GetSelectedDevice()->GetMacText(), a);
    EXPECT_EQ(dlg.List()->verticalScrollBar()->value(), scrolled);

    // A scan that changes nothing keeps the marks of the last change.
    ASSERT_TRUE(dlg.RescanTimer()->Fire());
    ASSERT_TRUE(scanned());
    EXPECT_EQ(markOf(a), RowMark::Changed);
    EXPECT_EQ(markOf(b), RowMark::Gone);
    EXPECT_EQ(markOf(c), RowMark::New);

    // Off: no timed scan, and a rescan is the plain one again: the list is cleared and refilled.
    dlg.RescanTimer()->SetPeriod(0);
    EXPECT_FALSE(dlg.RescanTimer()->Fire());
    dlg.OnCommand(IDC_RESCAN);
    ASSERT_TRUE(scanned());
    ASSERT_EQ(list.rowCount(), 2);
    EXPECT_LT(list.Table().RowOfMac(b), 0);
    EXPECT_EQ(markOf(a), RowMark::None);
    EXPECT_EQ(markOf(c), RowMark::None);
    dlg.done(CTemplateDialog::kIdCancel);
}

TEST_F(MainDlgScanTest, RescanEveryIsRememberedAndWaitsForARunningScan) {
    StartSimulator({"mac=02:00:00:00:00:01,ip=127.0.0.2,delay_ms=400"});
    {
        CMainDlg dlg(nullptr, false);
        ASSERT_TRUE(dlg.Create());
        dlg.RescanTimer()->SetPeriod(300);
        dlg.done(CTemplateDialog::kIdCancel);
    }
    CMainDlg dlg(nullptr, false);
    ASSERT_TRUE(dlg.Create());
    EXPECT_EQ(dlg.RescanTimer()->Period(), 300);
    EXPECT_TRUE(dlg.DeviceList().KeepsRows());
    dlg.OnCommand(IDC_RESCAN);
    ASSERT_EQ(g_scanBusy.load(), 1);
    EXPECT_FALSE(dlg.RescanTimer()->Fire());  // a scan runs: the timer lets it be
    ASSERT_TRUE(PumpUntil([&] { return g_scanBusy.load() == 0; }, 20s));
    dlg.RescanTimer()->SetPeriod(0);
    dlg.done(CTemplateDialog::kIdCancel);
}

}  // namespace
