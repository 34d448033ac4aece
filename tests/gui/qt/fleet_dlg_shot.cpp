// kandrel-fleet-dlg-shot: photographs "Firmware to Several Devices..." during a run on a running
// display. The window scans the devices of a simulator on loopback, the dialog opens over its
// list, the version pattern ticks the matching devices, and the image goes to them one at a
// time; the picture is taken while the second device is about to flash (its simulator holds that
// status back), so the rows show a result, a job at work and one waiting. The run then goes to its
// end. Usage:
//   kandrel-fleet-dlg-shot PORT DEVICES FIRMWARE_FILE OUT_FILE
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "discovery/scan/discovery_scan.h"
#include "gui/qt/device_tool_app.h"
#include "gui/qt/dialogs/template_dialog.h"
#include "gui/qt/firmware_fleet_dlg.h"
#include "gui/qt/main_dlg.h"
#include "platform/socket_layer.h"
#include "platform/worker_thread.h"
#include "tests/gui/qt/shot_support.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 5) {
        std::fprintf(stderr, "usage: kandrel-fleet-dlg-shot PORT DEVICES FIRMWARE_FILE OUT_FILE\n");
        return 2;
    }
    std::string error;
    if (!AimScansAt(argv[1], &error)) {
        std::fprintf(stderr, "kandrel-fleet-dlg-shot: %s\n", error.c_str());
        return 2;
    }
    const int devices = std::atoi(argv[2]);
    CDeviceToolApp::InstallMessageBoxHook();
    if (platform::CSocketLayer::Startup() != 1) return 1;

    int status = 0;
    {
        CMainDlg window;  // starts the first scan
        window.Create();
        window.move(20, 20);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window) ||
            !QTest::qWaitFor([&] { return window.DeviceList().rowCount() >= devices; },
                             kShotWaitMs) ||
            !QTest::qWaitFor([] { return g_scanBusy.load() == 0; }, kShotWaitMs)) {
            std::fprintf(stderr, "kandrel-fleet-dlg-shot: the scan found too few devices\n");
            return 1;
        }
        CFirmwareFleetDlg dialog(window.DeviceList().Table(), &window);
        dialog.resize(720, 460);
        dialog.move(60, 80);
        dialog.show();
        QTest::keyClicks(dialog.PatternEdit(), "T3300 V2.*");
        dialog.FileEdit()->setText(QString::fromLocal8Bit(argv[3]));
        dialog.JobsBox()->setValue(1);
        dialog.Start();
        const auto secondWaits = [&] {
            return dialog.RowState(0).GetPhase() == CFleetRowState::Phase::Finished &&
                   !dialog.Log()
                        ->findItems("[02:00:00:04:00:12] Status reply: Ready!", Qt::MatchExactly)
                        .isEmpty();
        };
        if (!QTest::qWaitForWindowExposed(&dialog) || !QTest::qWaitFor(secondWaits, kShotWaitMs) ||
            !Photograph(&dialog, QString::fromLocal8Bit(argv[4])) ||
            !QTest::qWaitFor([&] { return !dialog.IsRunning(); }, kShotWaitMs))
            status = 1;
        std::printf("%s\n", dialog.Summary()->text().toStdString().c_str());
        dialog.reject();
        window.done(CTemplateDialog::kIdCancel);
    }
    platform::CWorkerThread::WaitForAll(std::chrono::milliseconds(kShotWaitMs));
    platform::CSocketLayer::Cleanup();
    return status;
}
