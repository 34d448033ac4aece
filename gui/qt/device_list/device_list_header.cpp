#include "gui/qt/device_list/device_list_header.h"

#include <QHeaderView>
#include <QTableView>

#include "gui/qt/device_list/device_list.h"

CDeviceListHeader::CDeviceListHeader(QTableView* view, const CDeviceList* list, QObject* parent)
    : QObject(parent), m_pView(view), m_pList(list) {
    QHeaderView* header = m_pView->horizontalHeader();
    header->setHighlightSections(false);
    header->setSortIndicatorShown(true);
    // The sort state changes with a header click and with every added row (back to IP order).
    const auto update = [this] { UpdateSortIndicator(); };
    connect(m_pList, &QAbstractItemModel::layoutChanged, this, update);
    connect(m_pList, &QAbstractItemModel::dataChanged, this, update);
    // A cleared list sets its widths back after the reset: widen the marked column after that.
    connect(m_pList, &QAbstractItemModel::modelReset, this, [this] {
        UpdateSortIndicator();
        QMetaObject::invokeMethod(
            this, [this] { FitMarkedHeading(); }, Qt::QueuedConnection);
    });
    UpdateSortIndicator();
}

CDeviceListHeader::~CDeviceListHeader() = default;

void CDeviceListHeader::UpdateSortIndicator() {
    QHeaderView* header = m_pView->horizontalHeader();
    const Qt::SortOrder order =
        m_pList->Ascending() == 1 ? Qt::AscendingOrder : Qt::DescendingOrder;
    if (header->sortIndicatorSection() != m_pList->SortColumn() ||
        header->sortIndicatorOrder() != order) {
        header->setSortIndicator(m_pList->SortColumn(), order);
        FitMarkedHeading();
    }
}

void CDeviceListHeader::FitMarkedHeading() {
    // The indicator takes room beside the heading: the marked column grows until the heading
    // fits whole next to it. Like the fitting to cell texts, this never narrows a column.
    QHeaderView* header = m_pView->horizontalHeader();
    const int section = header->sortIndicatorSection();
    if (section < 0 || section >= header->count()) return;
    const int needed = header->sectionSizeHint(section);
    if (header->sectionSize(section) < needed) header->resizeSection(section, needed);
}
