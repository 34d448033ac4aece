/*
 * Runs the application's InitInstance from start to end, once with a failing socket startup and
 * once with a window that is closed at once. InitInstance blocks while its modal window is open,
 * so timers set beforehand act on the window from inside its event loop. In both cases it returns
 * false.
 */
#include "gui/qt/device_tool_app.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/message_box.h"
#include "platform/socket_layer.h"
#include "platform/worker_thread.h"

namespace {

class DeviceToolAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Affects only QSettings objects created later, so it must come before the application
        // object.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        previous = platform::CMessageBox::SetHook(
            [this](const std::string& text, platform::MessageIcon) { boxes.push_back(text); });
    }
    void TearDown() override {
        platform::CMessageBox::SetHook(previous);
        // The startup switch is static and would carry over into later tests.
        platform::CSocketLayer::SetFailStartup(false);
    }
    QTemporaryDir dir;
    std::vector<std::string> boxes;
    platform::CMessageBox::Hook previous;
};

TEST_F(DeviceToolAppTest, SocketStartupFailureShowsOneBoxAndNoWindow) {
    platform::CSocketLayer::SetFailStartup(true);
    bool windowSeen = false;
    QTimer probe;  // would close any window that opened, so a fault cannot hang the test
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            windowSeen = true;
            w->close();
        }
    });
    probe.start(10);
    CDeviceToolApp app;
    EXPECT_FALSE(app.InitInstance());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Fehler beim Initialisieren der Windows-Sockets.");
    EXPECT_FALSE(windowSeen);
}

TEST_F(DeviceToolAppTest, RunsTheWindowUntilItClosesThenEnds) {
    // The first scan of the window goes to loopback (the test main's endpoints).
    const int layersBefore = platform::CSocketLayer::ActiveCount();
    QString caption;
    // Fires once an event loop runs, which is the modal window's own.
    QTimer::singleShot(0, [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            caption = w->windowTitle();
            w->close();
        }
    });
    CDeviceToolApp app;
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(caption, "Quorvelin Kandrel 2.0");
    EXPECT_TRUE(boxes.empty());
    // The socket layer started for the run must be released again when the window has closed.
    EXPECT_EQ(platform::CSocketLayer::ActiveCount(), layersBefore);
    EXPECT_TRUE(platform::CWorkerThread::WaitForAll(std::chrono::seconds(10)));
}

}  // namespace
