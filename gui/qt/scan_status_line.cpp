#include "gui/qt/scan_status_line.h"

#include "discovery/device_table.h"
#include "discovery/discovery_scan.h"

namespace {

constexpr int kRefreshMs = 200;

}  // namespace

CScanStatusLine::CScanStatusLine(const CDeviceTable& table, QWidget* parent)
    : QLabel(parent), m_table(table) {
    setTextFormat(Qt::PlainText);
    connect(&m_timer, &QTimer::timeout, this, &CScanStatusLine::Refresh);
    m_timer.start(kRefreshMs);
    Refresh();
}

QString CScanStatusLine::Compose(int devices, bool scanning, const ScanReport& report,
                                 const std::string& failure) {
    QStringList parts;
    parts << (devices == 1 ? QStringLiteral("1 device")
                           : QStringLiteral("%1 devices").arg(devices));
    if (scanning) {
        parts << QStringLiteral("Scanning...");
        return parts.join(QStringLiteral("  |  "));
    }
    if (!report.interfaces.empty()) {
        QStringList names;
        for (const std::string& name : report.interfaces) names << QString::fromStdString(name);
        parts << QStringLiteral("Interfaces: %1").arg(names.join(QStringLiteral(", ")));
    }
    if (report.lostReplies > 0) {
        parts << QStringLiteral("Lost replies: %1").arg(report.lostReplies);
    }
    if (!failure.empty()) {
        parts << QString::fromStdString(failure);
    } else if (devices == 0 && report.rounds > 0) {
        parts << QString::fromLatin1(ScanReport::NothingFoundHint());
    }
    return parts.join(QStringLiteral("  |  "));
}

void CScanStatusLine::Refresh() {
    const QString text = Compose(m_table.RowCount(), g_scanBusy.load() != 0, ScanReport::Last(),
                                 CDiscoveryScan::LastFailure());
    if (text != this->text()) {
        setText(text);
        setToolTip(text);
    }
}

void CScanStatusLine::TakeBottomOf(QWidget* list) {
    const QRect room = list->geometry();
    list->setGeometry(room.adjusted(0, 0, 0, -kHeight));
    setGeometry(room.left(), room.bottom() + 1 - kHeight, room.width(), kHeight);
}
