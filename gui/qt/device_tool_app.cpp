/*
 * Frames the life of the process around the main window: socket layer up, window run to its end,
 * background work stopped, socket layer down. Message boxes raised on any thread are brought to
 * the UI thread by the hook, which InitInstance does not install itself.
 */
#include "gui/qt/device_tool_app.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

#include "discovery/scan/discovery_scan.h"
#include "gui/qt/dialogs/resources.h"
#include "gui/qt/main_dlg.h"
#include "gui/shared/command_ids.h"
#include "platform/message_box.h"
#include "platform/socket_layer.h"
#include "platform/worker_thread.h"
#include "transfer/transfer_job.h"

namespace {

QMessageBox::Icon ToQtIcon(platform::MessageIcon icon) {
    switch (icon) {
        case platform::MessageIcon::Information:
            return QMessageBox::Information;
        case platform::MessageIcon::Warning:
            return QMessageBox::Warning;
        case platform::MessageIcon::Error:
            return QMessageBox::Critical;
        case platform::MessageIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

void ShowBox(const std::string& text, platform::MessageIcon icon) {
    QMessageBox box(ToQtIcon(icon), QCoreApplication::applicationName(),
                    QString::fromLocal8Bit(text.c_str()), QMessageBox::Ok);
    box.exec();
}

}  // namespace

CDeviceToolApp::CDeviceToolApp() = default;
CDeviceToolApp::~CDeviceToolApp() = default;

void CDeviceToolApp::InstallMessageBoxHook() {
    platform::CMessageBox::SetHook([](const std::string& text, platform::MessageIcon icon) {
        QCoreApplication* app = QCoreApplication::instance();
        // Without an application object there is nothing to show a box with, so the message is
        // dropped.
        if (app == nullptr) return;
        // The UI thread must call directly: a blocking queued call to its own thread would
        // deadlock. A worker instead waits until the user has closed the box.
        if (QThread::currentThread() == app->thread()) {
            ShowBox(text, icon);
        } else {
            QMetaObject::invokeMethod(
                app, [text, icon] { ShowBox(text, icon); }, Qt::BlockingQueuedConnection);
        }
    });
}

bool CDeviceToolApp::InitInstance() {
    // Only a result of 1 counts as started; on any other the window and the cleanup below are both
    // skipped.
    if (platform::CSocketLayer::Startup() != 1) {
        platform::CMessageBox::Show(
            CResources::String(IDS_SOCKET_STARTUP_FAILED).toLocal8Bit().toStdString(),
            platform::MessageIcon::Error);
        return false;
    }
    RunMainWindow();
    // The process is ending: a scan or transfer still running is broken off (its socket shut
    // down) so that no worker outlives the objects it uses.
    CDiscoveryScan::Abort();
    AbortAllTransferJobs();
    // The order matters: jobs are aborted first so that this wait, at most 3000 ms, is not spent
    // on work still going on, and the socket layer closes after it because workers use sockets.
    platform::CWorkerThread::WaitForAll(kWorkerWait);
    platform::CSocketLayer::Cleanup();
    return false;
}

void CDeviceToolApp::RunMainWindow() {
    // The dialog lives on this stack frame, so it is already destroyed when InitInstance starts
    // aborting jobs.
    CMainDlg dlg;
    dlg.DoModal();
}
