// Runs the window tests inside one QApplication (offscreen unless told otherwise), with the
// settings kept in a temporary folder of this process and the scans kept on loopback.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "platform/endpoints.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QTemporaryDir settingsDir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    // No window of a test may send a default scan: requests stay on loopback.
    platform::g_endpoints.broadcast = 0x7FFFFFFFu;  // 127.255.255.255
    platform::g_endpoints.localPort = 0;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
