#include "ui/device_list.h"

#include <algorithm>

#include <QFontMetrics>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTableView>

namespace {

// Device texts are bytes from the wire: shown one byte per character.
QString ToText(const std::string& bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace

CDeviceList::CDeviceList(QObject* parent) : QAbstractTableModel(parent) {}

CDeviceList::~CDeviceList() = default;

void CDeviceList::Init(QTableView* list, QPushButton* rescanButton) {
    m_pList = list;
    m_pRescanButton = rescanButton;
}

void CDeviceList::SetupColumns() {
    if (m_pList == nullptr) return;
    m_table.SetupColumns();
    // The view and its headers are set up before the model arrives, so the headers measure
    // their sections once.
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);  // full-row select
    m_pList->setShowGrid(true);
    m_pList->setSortingEnabled(false);  // header clicks are the window's (left button only)
    QHeaderView* header = m_pList->horizontalHeader();
    header->setSectionsMovable(true);
    header->setSectionsClickable(true);
    header->setStretchLastSection(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setSortIndicatorShown(false);
    // Fixed row heights keep the view quick with thousands of rows.
    QHeaderView* rows = m_pList->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(m_pList->fontMetrics().height() + 4);
    m_pList->setModel(this);
    for (int column = 0; column < CDeviceTable::kColumnCount; ++column)
        m_pList->setColumnWidth(column, CDeviceTable::InitialWidth(column));
}

bool CDeviceList::Clear() {
    if (m_pList == nullptr) return true;
    beginResetModel();
    m_table.Clear();  // destroys every record
    m_byMac.clear();
    endResetModel();
    for (int column = 1; column < CDeviceTable::kColumnCount; ++column)
        m_pList->setColumnWidth(column, CDeviceTable::InitialWidth(column));
    return true;
}

bool CDeviceList::AddDevice(std::unique_ptr<CDeviceInfo> device) {
    if (m_pList == nullptr || !device) return true;
    const std::string macText = device->GetMacText();
    const CDeviceInfo* newRecord = device.get();

    // Announce the replaced row before the table drops it; the new row is announced after
    // the table has placed it (one binary search when the rows are in IP order).
    int removedRow = -1;
    if (auto found = m_byMac.find(macText); found != m_byMac.end())
        removedRow = m_table.RowOf(found->second);
    if (removedRow >= 0) beginRemoveRows(QModelIndex(), removedRow, removedRow);
    const CDeviceTable::AddResult result = m_table.AddDevice(std::move(device));
    if (removedRow >= 0) endRemoveRows();
    m_byMac[macText] = newRecord;
    if (result.resorted) {
        beginResetModel();
        endResetModel();
    } else if (result.insertedRow >= 0) {
        beginInsertRows(QModelIndex(), result.insertedRow, result.insertedRow);
        endInsertRows();
    }
    // Rows after the removed or inserted row changed their number.
    if (result.insertedRow >= 0 && !result.resorted) {
        const int first =
            removedRow >= 0 ? std::min(removedRow, result.insertedRow) : result.insertedRow;
        emit dataChanged(index(first, 0), index(rowCount() - 1, 0), {Qt::DisplayRole});
    }

    const int row = m_table.RowOf(newRecord);
    for (int column :
         {CDeviceTable::kColumnIp, CDeviceTable::kColumnDhcpName, CDeviceTable::kColumnMac,
          CDeviceTable::kColumnNetmask, CDeviceTable::kColumnGateway, CDeviceTable::kColumnVersion,
          CDeviceTable::kColumnTime})
        FitColumn(column, ToText(m_table.CellText(row, column)));
    return true;
}

bool CDeviceList::EnableRescan(int enable) {
    if (m_pRescanButton == nullptr) return true;
    if (enable == 0) {
        m_pRescanButton->setEnabled(false);
    } else {
        m_pRescanButton->setEnabled(true);
        m_pRescanButton->setFocus(Qt::OtherFocusReason);
    }
    return true;
}

void CDeviceList::SortByColumn(int column) {
    if (m_pList == nullptr) return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<const CDeviceInfo*> records;
    records.reserve(static_cast<size_t>(before.size()));
    for (const QModelIndex& i : before) records.push_back(m_table.Device(i.row()));

    m_table.SortByColumn(column);

    // Map records to their new rows once, so the selection follows its rows in O(n).
    std::unordered_map<const CDeviceInfo*, int> rowOf;
    if (!before.isEmpty()) {
        rowOf.reserve(static_cast<size_t>(m_table.RowCount()));
        for (int r = 0; r < m_table.RowCount(); ++r) rowOf.emplace(m_table.Device(r), r);
    }
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
        const auto found = rowOf.find(records[static_cast<size_t>(i)]);
        after.push_back(found == rowOf.end() ? QModelIndex()
                                             : index(found->second, before[i].column()));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int CDeviceList::TextWidth(const QString& text) const {
    if (m_pList == nullptr) return 0;
    // The text in the view's default font plus the padding the view draws around a cell's
    // text and the grid line, so the widest text is shown whole instead of elided.
    const int padding =
        2 * (m_pList->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_pList) + 1) + 2;
    return QFontMetrics(m_pList->font()).horizontalAdvance(text) + padding;
}

void CDeviceList::FitColumn(int column, const QString& text) {
    if (m_pList == nullptr) return;
    const int width = TextWidth(text);
    if (m_pList->columnWidth(column) < width) m_pList->setColumnWidth(column, width);
}

int CDeviceList::CompareDevices(const CDeviceInfo* item1, const CDeviceInfo* item2,
                                const SortContext& context) {
    if (item1 == nullptr || item2 == nullptr) return 0;
    return CDeviceTable::CompareDevices(*item1, *item2, context.column, context.ascending);
}

int CDeviceList::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_table.RowCount();
}

int CDeviceList::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : CDeviceTable::kColumnCount;
}

QVariant CDeviceList::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole) return ToText(m_table.CellText(index.row(), index.column()));
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

QVariant CDeviceList::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return QString::fromLatin1(CDeviceTable::ColumnHeading(section));
}
