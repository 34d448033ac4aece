#include "gui/qt/device_selection.h"

#include <QItemSelectionModel>
#include <QTableView>

#include "gui/qt/device_list/device_list.h"
#include "gui/qt/device_list/device_list_filter.h"

qsizetype CDeviceSelection::Count() const {
    if (m_pView == nullptr || m_pView->selectionModel() == nullptr) return 0;
    return m_pView->selectionModel()->selectedRows().size();
}

const CDeviceInfo* CDeviceSelection::Device() const {
    if (m_pView == nullptr || m_pView->selectionModel() == nullptr) return nullptr;
    const QModelIndexList rows = m_pView->selectionModel()->selectedRows();
    if (rows.size() != 1) return nullptr;
    // The view may show the list through a filter: its rows are not the list's.
    const int row = CDeviceListFilter::SourceRow(rows.first());
    return row < 0 ? nullptr : m_list.Device(row);
}
