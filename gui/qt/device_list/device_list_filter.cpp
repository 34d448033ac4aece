/*
 * Hides the source rows that don't contain the filter text and numbers the rest by their place
 * among the shown rows. SetText triggers a refilter, which puts the source rows to
 * filterAcceptsRow. The number column is made up in data from the shown row, and RenumberRows has
 * views read it again after rows come, go or move.
 */
#include "gui/qt/device_list/device_list_filter.h"

#include "discovery/model/device_table.h"

CDeviceListFilter::CDeviceListFilter(QObject* parent) : QSortFilterProxyModel(parent) {
    setDynamicSortFilter(true);
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(this, signal, this, [this] { RenumberRows(); });
    connect(this, &QAbstractItemModel::layoutChanged, this, [this] { RenumberRows(); });
}

CDeviceListFilter::~CDeviceListFilter() = default;

void CDeviceListFilter::SetText(const QString& text) {
    if (text == m_strText) return;
    m_strText = text;
    invalidateFilter();
}

// Steps down through however many proxies are stacked until it meets a model that is not one. An
// invalid index has no model, so the loop ends at once and -1 is returned.
int CDeviceListFilter::SourceRow(const QModelIndex& index) {
    QModelIndex source = index;
    while (const auto* proxy = qobject_cast<const QAbstractProxyModel*>(source.model()))
        source = proxy->mapToSource(source);
    return source.isValid() ? source.row() : -1;
}

QVariant CDeviceListFilter::data(const QModelIndex& index, int role) const {
    if (index.isValid() && index.column() == CDeviceTable::kColumnNumber && role == Qt::DisplayRole)
        return QString::number(index.row() + 1) + '.';
    return QSortFilterProxyModel::data(index, role);
}

bool CDeviceListFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    if (m_strText.isEmpty()) return true;
    const QAbstractItemModel* source = sourceModel();
    // The row number is a place, not a device's text.
    for (int column = CDeviceTable::kColumnMac; column < CDeviceTable::kColumnCount; ++column) {
        const QString cell =
            source->data(source->index(sourceRow, column, sourceParent)).toString();
        if (cell.contains(m_strText, Qt::CaseInsensitive)) return true;
    }
    return false;
}

// Hiding the first of three rows turns "2." and "3." into "1." and "2.", though their source data
// did not change, so the change is announced here.
void CDeviceListFilter::RenumberRows() {
    if (rowCount() > 0)
        emit dataChanged(index(0, CDeviceTable::kColumnNumber),
                         index(rowCount() - 1, CDeviceTable::kColumnNumber), {Qt::DisplayRole});
}
