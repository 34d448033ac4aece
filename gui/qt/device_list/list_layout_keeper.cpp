#include "gui/qt/device_list/list_layout_keeper.h"

#include <QEvent>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>

#include "discovery/model/device_table.h"
#include "gui/qt/device_list/device_list.h"
#include "gui/qt/qt_settings_storage.h"
#include "gui/shared/window_settings.h"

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
    return CWindowSettings::ParseList(text.toStdString(), count);
}

void CListLayoutKeeper::Restore() {
    ApplyColumns();
    ApplySort();
}

void CListLayoutKeeper::ApplyColumns() {
    const int count = CDeviceTable::kColumnCount;
    CQtSettingsStorage storage;
    const CWindowSettings settings(storage);
    QHeaderView* header = m_pView->horizontalHeader();
    m_bRestoring = true;
    const std::vector<int> widths = settings.LoadColumnWidths(count);
    for (int column = 0; column < int(widths.size()); ++column)
        if (widths[size_t(column)] > 0) header->resizeSection(column, widths[size_t(column)]);
    const std::vector<int> order = settings.LoadColumnOrder(count);
    for (int visual = 0; visual < int(order.size()); ++visual)
        header->moveSection(header->visualIndex(order[size_t(visual)]), visual);
    m_bRestoring = false;
}

void CListLayoutKeeper::ApplySort() {
    CQtSettingsStorage storage;
    const std::optional<ListSort> sort =
        CWindowSettings(storage).LoadSort(CDeviceTable::kColumnCount);
    if (!sort) return;
    const int column = sort->column;
    const int ascending = sort->ascending;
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
    CQtSettingsStorage storage;
    CWindowSettings(storage).StoreColumns(widths, order);
}

void CListLayoutKeeper::StoreSort() {
    CQtSettingsStorage storage;
    CWindowSettings(storage).StoreSort(ListSort{m_pList->SortColumn(), m_pList->Ascending()});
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
