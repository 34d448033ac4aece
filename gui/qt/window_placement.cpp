/*
 * Converts between QRect and the stored edges, whose right and bottom are exclusive, and tests a
 * rectangle against the present screens.
 */
#include "gui/qt/window_placement.h"

#include <QGuiApplication>
#include <QScreen>

#include "gui/qt/qt_settings_storage.h"
#include "gui/shared/window_settings.h"

int CWindowPlacement::ParseEdge(const QString& text) {
    return CWindowSettings::ParseEdge(text.toLatin1().toStdString());
}

std::optional<QRect> CWindowPlacement::Load() {
    CQtSettingsStorage storage;
    const std::optional<WindowRect> rect = CWindowSettings(storage).LoadPlacement();
    if (!rect) return std::nullopt;
    // QRect takes its second corner as inclusive, hence the -1: edges 100 and 500 give a width of
    // 400.
    return QRect(QPoint(rect->left, rect->top), QPoint(rect->right - 1, rect->bottom - 1));
}

void CWindowPlacement::Store(const QRect& frame) {
    CQtSettingsStorage storage;
    CWindowSettings(storage).StorePlacement(
        WindowRect{frame.x(), frame.y(), frame.x() + frame.width(), frame.y() + frame.height()});
}

bool CWindowPlacement::IsReachable(const QRect& frame) {
    if (frame.width() <= 0 || frame.height() <= 0) return false;
    // Overlapping one screen by a single pixel is enough.
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->geometry().intersects(frame)) return true;
    return false;
}
