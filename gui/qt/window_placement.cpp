#include "gui/qt/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <climits>

namespace {

QSettings OpenKey() { return QSettings(QStringLiteral("Quorvelin"), QStringLiteral("Kndrl")); }

}  // namespace

int CWindowPlacement::ParseEdge(const QString& text) {
    const QByteArray bytes = text.toLatin1();
    qsizetype i = 0;
    while (i < bytes.size() && (bytes[i] == ' ' || (bytes[i] >= '\t' && bytes[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < bytes.size() && (bytes[i] == '+' || bytes[i] == '-')) negative = bytes[i++] == '-';
    long long value = 0;
    for (; i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9'; ++i) {
        value = value * 10 + (bytes[i] - '0');
        if (value > INT_MAX) value = static_cast<long long>(INT_MAX) + 1;  // saturate
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    return static_cast<int>(value);
}

std::optional<QRect> CWindowPlacement::Load() {
    QSettings key = OpenKey();
    int edges[4] = {};  // Left, Right, Top, Bottom in reading order
    const char* names[4] = {"Left", "Right", "Top", "Bottom"};
    for (int i = 0; i < 4; ++i) {
        const QVariant value = key.value(QLatin1String(names[i]));
        if (!value.isValid()) return std::nullopt;
        edges[i] = ParseEdge(value.toString());
    }
    return QRect(QPoint(edges[0], edges[2]), QPoint(edges[1] - 1, edges[3] - 1));
}

void CWindowPlacement::Store(const QRect& frame) {
    QSettings key = OpenKey();
    const int right = frame.x() + frame.width();
    const int bottom = frame.y() + frame.height();
    const std::pair<const char*, int> edges[4] = {
        {"Right", right}, {"Left", frame.x()}, {"Top", frame.y()}, {"Bottom", bottom}};
    // A value that is already stored is not set again: an unchanged rectangle writes no file,
    // which the window asks for on every move and resize, start-up included.
    for (const auto& [name, edge] : edges) {
        const QString text = QString::number(edge);
        if (edge > 0 && key.value(QLatin1String(name)).toString() != text)
            key.setValue(QLatin1String(name), text);
    }
}

bool CWindowPlacement::IsReachable(const QRect& frame) {
    if (frame.width() <= 0 || frame.height() <= 0) return false;
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->geometry().intersects(frame)) return true;
    return false;
}
