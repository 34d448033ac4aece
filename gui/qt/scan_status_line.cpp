/*
 * Shows the scan state in a label that polls for it: a timer calls Refresh, which composes the
 * text from the table's row count, the busy flag and the last scan's report and failure, then adds
 * the note. The table is held by reference and must outlive the label.
 */
#include "gui/qt/scan_status_line.h"

#include "discovery/model/device_table.h"
#include "discovery/scan/discovery_scan.h"
#include "gui/shared/status_line_text.h"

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
    return QString::fromStdString(CStatusLineText::Compose(devices, scanning, report, failure));
}

void CScanStatusLine::Refresh() {
    const QString text = QString::fromStdString(CStatusLineText::WithNote(
        CStatusLineText::Compose(m_table.RowCount(), g_scanBusy.load() != 0, ScanReport::Last(),
                                 CDiscoveryScan::LastFailure()),
        m_note));
    // With five polls a second, the label and tooltip are touched only when the text differs.
    if (text != this->text()) {
        setText(text);
        setToolTip(text);
    }
}

void CScanStatusLine::SetNote(const std::string& note) {
    m_note = note;
    Refresh();
}

void CScanStatusLine::TakeBottomOf(QWidget* list) {
    const QRect room = list->geometry();
    list->setGeometry(room.adjusted(0, 0, 0, -kHeight));
    // QRect::bottom() is top + height - 1, hence the + 1: for top 10 and height 100 it is 109, and
    // if kHeight were 20 the line would start at 90, just below the shortened list.
    setGeometry(room.left(), room.bottom() + 1 - kHeight, room.width(), kHeight);
}
