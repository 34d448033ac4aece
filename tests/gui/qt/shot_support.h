#pragma once
// What the programs that take the README's screenshots share: scans aimed at a simulator on
// loopback, and a picture of a window as the display shows it.
#include <QCoreApplication>
#include <QPixmap>
#include <QScreen>
#include <QString>
#include <QTest>
#include <QWidget>
#include <string>

#include "options/endpoint_options.h"
#include "platform/endpoints.h"

inline constexpr int kShotWaitMs = 30000;  // every wait is bounded

// Scans go to 127.255.255.255 at the simulator's port, from any free local port.
inline bool AimScansAt(const char* port, std::string* error) {
    return CEndpointOptions::Apply("--broadcast", "127.255.255.255", &platform::g_endpoints,
                                   error) &&
           CEndpointOptions::Apply("--port", port, &platform::g_endpoints, error) &&
           CEndpointOptions::Apply("--local-port", "0", &platform::g_endpoints, error);
}

// What the display shows where the window is, frame included when there is one.
inline bool Photograph(QWidget* window, const QString& path) {
    QCoreApplication::processEvents();
    QTest::qWait(300);  // let the display catch up with the last paint
    const QRect frame = window->frameGeometry();
    const QPixmap shot =
        window->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    return !shot.isNull() && shot.save(path);
}
