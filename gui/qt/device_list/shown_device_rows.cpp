/*
 * Lets the view keep one model while the rows behind it come either straight from the list or
 * through the filter. SetText decides which, and Show swaps the source and carries the selection
 * over by remembering list rows, which mean the same on both sides.
 */
#include "gui/qt/device_list/shown_device_rows.h"

#include <QItemSelectionModel>
#include <vector>

#include "gui/qt/device_list/device_list_filter.h"

CShownDeviceRows::CShownDeviceRows(QAbstractItemModel* list, QObject* parent)
    : QIdentityProxyModel(parent), m_pList(list), m_pFilter(new CDeviceListFilter(this)) {
    setSourceModel(m_pList);
}

CShownDeviceRows::~CShownDeviceRows() = default;

const QString& CShownDeviceRows::Text() const { return m_pFilter->Text(); }

void CShownDeviceRows::SetText(const QString& text) {
    if (text == m_pFilter->Text()) return;
    if (text.isEmpty()) {
        // The switch comes before the filter is detached, because Show still needs the filter's
        // mapping to turn the selected rows into list rows.
        Show(m_pList);
        m_pFilter->setSourceModel(nullptr);
        m_pFilter->SetText(text);
        return;
    }
    m_pFilter->SetText(text);
    if (sourceModel() != m_pFilter) {
        // The filter needs its text and source before Show, since ShownRow maps the selection
        // through it. While already filtering, a new text needs no switch.
        m_pFilter->setSourceModel(m_pList);
        Show(m_pFilter);
    }
}

void CShownDeviceRows::Show(QAbstractItemModel* source) {
    std::vector<int> selected;
    if (m_pSelection != nullptr) {
        for (const QModelIndex& row : m_pSelection->selectedRows())
            selected.push_back(CDeviceListFilter::SourceRow(row));
    }
    setSourceModel(source);  // a model reset: the view drops its selection
    if (m_pSelection == nullptr) return;
    QItemSelection kept;
    for (int listRow : selected) {
        const int row = ShownRow(listRow);
        // A device the filter hides maps to -1 and drops out of the selection.
        if (row >= 0) kept.select(index(row, 0), index(row, columnCount() - 1));
    }
    m_pSelection->select(kept, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

int CShownDeviceRows::ShownRow(int listRow) const {
    if (sourceModel() == m_pList) return listRow;
    return m_pFilter->mapFromSource(m_pList->index(listRow, 0)).row();
}
