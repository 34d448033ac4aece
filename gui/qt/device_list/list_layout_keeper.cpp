#include "gui/qt/device_list/list_layout_keeper.h"

#include <QEvent>
#include <QHeaderView>
#include <QPushButton>
#include <QSettings>
#include <QStringList>
#include <QTableView>

#include "discovery/device_table.h"
#include "gui/qt/device_list/device_list.h"

namespace {

QSettings OpenKey() { return QSettings(QStringLiteral("Quorvelin"), QStringLiteral("Kndrl")); }

QString JoinList(const std::vector<int>& numbers) {
    QStringList parts;
    for (int n : numbers) parts << QString::number(n);
    return parts.join(',');
}

}  // namespace

CListLayoutKeeper::CListLayoutKeeper(QObject* parent, QTableView* view, CDeviceList* list,
                                     QPushButton* rescan)
    : QObject(parent), m_pView(view), m_pList(list), m_pRescan(rescan) {
    QHeaderView* header = m_pView->horizontalHeader();
    // Only what the user does is stored: a drag of a divider or a heading, a double-click on a
    // divider (the view fits the column first). The list's own widening is not.
    connect(header, &QHeaderView::sectionMoved, this, [this] {
        if (!m_bRestoring) StoreColumns();
    });
    connect(header, &QHeaderView::sectionHandleDoubleClicked, this, [this] {
        QMetaObject::invokeMethod(
            this, [this] { StoreColumns(); }, Qt::QueuedConnection);
    });
    m_pHeaderViewport = header->viewport();
    m_pHeaderViewport->installEventFilter(this);
    // The window sorts on the same click first (it connected earlier).
    connect(header, &QHeaderView::sectionClicked, this, [this] {
        m_bSortAfterScan = false;
        StoreSort();
    });
    // A cleared list sets its widths back after the reset: the stored ones follow that once.
    connect(m_pList, &QAbstractItemModel::modelReset, this, [this] {
        if (!m_bWidthsAfterClear) return;
        m_bWidthsAfterClear = false;
        QMetaObject::invokeMethod(
            this, [this] { ApplyColumns(); }, Qt::QueuedConnection);
    });
    m_pRescan->installEventFilter(this);
}

CListLayoutKeeper::~CListLayoutKeeper() = default;

std::vector<int> CListLayoutKeeper::ParseList(const QString& text, int count) {
    const QStringList parts = text.split(',');
    if (parts.size() != count) return {};
    std::vector<int> numbers;
    for (const QString& part : parts) {
        bool ok = false;
        const int n = part.trimmed().toInt(&ok);
        if (!ok) return {};
        numbers.push_back(n);
    }
    return numbers;
}

void CListLayoutKeeper::Restore() {
    ApplyColumns();
    ApplySort();
}

void CListLayoutKeeper::ApplyColumns() {
    const int count = CDeviceTable::kColumnCount;
    QSettings key = OpenKey();
    QHeaderView* header = m_pView->horizontalHeader();
    m_bRestoring = true;
    const std::vector<int> widths =
        ParseList(key.value(QStringLiteral("ListColumnWidths")).toString(), count);
    for (int column = 0; column < int(widths.size()); ++column)
        if (widths[size_t(column)] > 0 && widths[size_t(column)] < 10000)
            header->resizeSection(column, widths[size_t(column)]);
    // The order only when it names every column once.
    std::vector<int> order =
        ParseList(key.value(QStringLiteral("ListColumnOrder")).toString(), count);
    std::vector<bool> seen(size_t(count), false);
    for (int logical : order) {
        if (logical < 0 || logical >= count || seen[size_t(logical)]) {
            order.clear();
            break;
        }
        seen[size_t(logical)] = true;
    }
    for (int visual = 0; visual < int(order.size()); ++visual)
        header->moveSection(header->visualIndex(order[size_t(visual)]), visual);
    m_bRestoring = false;
}

void CListLayoutKeeper::ApplySort() {
    QSettings key = OpenKey();
    bool ok = false;
    const int column = key.value(QStringLiteral("ListSortColumn")).toString().toInt(&ok);
    if (!ok || column < 0 || column >= CDeviceTable::kColumnCount) return;
    const int ascending = key.value(QStringLiteral("ListSortAscending")).toString() == "0" ? 0 : 1;
    if (m_pList->SortColumn() == column && m_pList->Ascending() == ascending) return;
    // The list's own rule: another column sorts ascending, the same one turns the direction.
    m_pList->SortByColumn(column);
    if (m_pList->Ascending() != ascending) m_pList->SortByColumn(column);
}

void CListLayoutKeeper::StoreColumns() {
    QHeaderView* header = m_pView->horizontalHeader();
    std::vector<int> widths;
    std::vector<int> order;
    for (int i = 0; i < header->count(); ++i) {
        widths.push_back(header->sectionSize(i));
        order.push_back(header->logicalIndex(i));
    }
    QSettings key = OpenKey();
    key.setValue(QStringLiteral("ListColumnWidths"), JoinList(widths));
    key.setValue(QStringLiteral("ListColumnOrder"), JoinList(order));
}

void CListLayoutKeeper::StoreSort() {
    QSettings key = OpenKey();
    key.setValue(QStringLiteral("ListSortColumn"), QString::number(m_pList->SortColumn()));
    key.setValue(QStringLiteral("ListSortAscending"), QString::number(m_pList->Ascending()));
}

bool CListLayoutKeeper::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pHeaderViewport && event->type() == QEvent::MouseButtonRelease)
        QMetaObject::invokeMethod(
            this, [this] { StoreColumns(); }, Qt::QueuedConnection);
    // The first scan has ended when Rescan is enabled again: its adds kept IP order.
    if (watched == m_pRescan && event->type() == QEvent::EnabledChange && m_pRescan->isEnabled() &&
        m_bSortAfterScan) {
        m_bSortAfterScan = false;
        ApplySort();
    }
    return QObject::eventFilter(watched, event);
}
