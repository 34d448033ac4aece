// kandrel-window-shots: takes the README's screenshots of the window on a running display. It
// scans the devices of a simulator on loopback, sorts the list by DHCP name, selects one row and
// photographs the window (also with the transfer buttons shown); then uploads a firmware image to
// that device and photographs the transfer dialog once its log has ended, and Assign Addresses
// with a plan. Given a second simulator's port, it then turns "Rescan Every..." on, rescans against
// that simulator (whose devices differ) and photographs the marks of a new, a changed and a gone
// device. Usage:
//   kandrel-window-shots PORT FIRMWARE_FILE OUT_DIR [LATER_PORT]
#include <QApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <cstdio>
#include <string>

#include "discovery/scan/discovery_scan.h"
#include "gui/qt/assign_dlg.h"
#include "gui/qt/device_list/filter_bar.h"
#include "gui/qt/device_tool_app.h"
#include "gui/qt/ip_address_edit.h"
#include "gui/qt/main_dlg.h"
#include "gui/qt/rescan_timer.h"
#include "gui/qt/transfer_buttons.h"
#include "gui/qt/transfer_dlg.h"
#include "gui/qt/transfer_progress_bar.h"
#include "gui/shared/command_ids.h"
#include "options/endpoint_options.h"
#include "platform/endpoints.h"
#include "platform/socket_layer.h"
#include "platform/worker_thread.h"
#include "tests/gui/qt/shot_support.h"
#include "transfer/transfer_job.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr,
                     "usage: kandrel-window-shots PORT FIRMWARE_FILE OUT_DIR [LATER_PORT]\n");
        return 2;
    }
    std::string error;
    if (!AimScansAt(argv[1], &error)) {
        std::fprintf(stderr, "kandrel-window-shots: %s\n", error.c_str());
        return 2;
    }
    const QString outDir = QString::fromLocal8Bit(argv[3]);
    CDeviceToolApp::InstallMessageBoxHook();
    if (platform::CSocketLayer::Startup() != 1) return 1;

    int status = 0;
    {
        CMainDlg window;  // starts the first scan
        window.Create();
        window.move(40, 40);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window) ||
            !QTest::qWaitFor([&] { return window.DeviceList().rowCount() >= 4; }, kShotWaitMs) ||
            !QTest::qWaitFor([] { return g_scanBusy.load() == 0; }, kShotWaitMs)) {
            std::fprintf(stderr, "kandrel-window-shots: the scan found too few devices\n");
            return 1;
        }
        window.OnHeaderItemClick(3, 0);  // by DHCP name
        int row = 0;
        for (int r = 0; r < window.DeviceList().rowCount(); ++r)
            if (window.DeviceList().Device(r)->GetDhcpName() == "LOBBY-CAM") row = r;
        window.List()->selectionModel()->select(
            window.List()->model()->index(row, 0),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        window.List()->setFocus();
        if (!Photograph(&window, outDir + "/window-selected.png")) status = 1;
        // The filter field below the list, narrowed to the lobby's devices.
        window.OnCommand(CMD_FILTER);
        QTest::keyClicks(window.FilterBar()->Field(), "lobby");
        if (!Photograph(&window, outDir + "/window-filter.png")) status = 1;
        window.FilterBar()->Close();
        // The transfer buttons shown under Exit, enabled for the selected device.
        if (window.TransferButtons() != nullptr) {
            window.TransferButtons()->SetOn(true);
            if (!Photograph(&window, outDir + "/window-transfer-buttons.png")) status = 1;
            window.TransferButtons()->SetOn(false);
        }

        CTransferDlg transfer(&window);
        transfer.SetJob(window.GetSelectedDevice(), argv[2], TRANSFER_FIRMWARE_UPLOAD);
        transfer.Create();
        transfer.move(120, 160);
        transfer.show();
        auto* log = transfer.ItemAs<QListWidget>(CTransferDlg::kIdLog);
        const auto ended = [log] {
            if (log->count() == 0) return false;
            const QString last = log->item(log->count() - 1)->text();
            return last == "Done." || last.startsWith("Failed: ");
        };
        // The progress bar once every byte of the image is out (or the job has ended).
        const auto sent = [&] {
            const CTransferProgressBar* bar = transfer.ProgressBar();
            return ended() || bar->IsBusy() ||
                   (bar->maximum() > 1 && bar->value() == bar->maximum());
        };
        if (!QTest::qWaitForWindowExposed(&transfer) || !QTest::qWaitFor(sent, kShotWaitMs) ||
            !Photograph(&transfer, outDir + "/transfer-progress.png"))
            status = 1;
        if (!QTest::qWaitForWindowExposed(&transfer) || !QTest::qWaitFor(ended, kShotWaitMs) ||
            !Photograph(&transfer, outDir + "/transfer-done.png"))
            status = 1;
        transfer.done(CTemplateDialog::kIdOk);

        // Assign Addresses with a plan: the unconfigured device, and the yard camera ticked too.
        CAssignDlg assign(window.DeviceList().Table(), {}, &window);
        for (int i = 0; i < assign.Checklist()->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = assign.Checklist()->topLevelItem(i);
            if (item->text(2).startsWith("YARD")) item->setCheckState(0, Qt::Checked);
        }
        assign.FirstIp()->SetAddress(0xC0A80132);  // 192.168.1.50
        assign.Gateway()->SetAddress(0xC0A80101);  // 192.168.1.1
        assign.move(80, 100);
        assign.show();
        if (!QTest::qWaitForWindowExposed(&assign) || !assign.MakePlan() ||
            !Photograph(&assign, outDir + "/window-assign.png"))
            status = 1;
        assign.reject();
        if (argc == 5) {
            // Rescans that keep the list: the first finds nothing changed, the second runs
            // against the later devices and marks what changed.
            window.RescanTimer()->SetPeriod(30);
            const auto rescan = [&window] {
                return window.RescanTimer()->Fire() &&
                       QTest::qWaitFor([] { return g_scanBusy.load() == 0; }, kShotWaitMs);
            };
            if (!rescan() ||
                !CEndpointOptions::Apply("--port", argv[4], &platform::g_endpoints, &error) ||
                !rescan() || !Photograph(&window, outDir + "/window-rescan-marks.png"))
                status = 1;
            window.RescanTimer()->SetPeriod(0);
        }
        window.done(CTemplateDialog::kIdCancel);
    }
    platform::CWorkerThread::WaitForAll(std::chrono::milliseconds(kShotWaitMs));
    platform::CSocketLayer::Cleanup();
    return status;
}
