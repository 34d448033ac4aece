#include "gui/qt/device_list/device_list.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include <QColor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPalette>
#include <QPushButton>
#include <QStyle>
#include <QTableView>

#include "discovery/scan/discovery_scan.h"
#include "gui/qt/device_list/device_reach_marks.h"
#include "gui/shared/column_width_rule.h"
#include "platform/message_box.h"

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
    // Fixed row heights keep the view quick with thousands of rows.
    QHeaderView* rows = m_pList->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(m_pList->fontMetrics().height() + 4);
    m_pList->setModel(m_pViewModel != nullptr ? m_pViewModel : this);
    for (int column = 0; column < CDeviceTable::kColumnCount; ++column)
        m_pList->setColumnWidth(column, CColumnWidthRule::InitialWidth(column));
}

bool CDeviceList::Clear() {
    if (m_pList == nullptr || m_bKeepingScan) return true;
    m_marks.clear();
    beginResetModel();
    m_table.Clear();  // destroys every record
    endResetModel();
    for (int column = 0; column < CDeviceTable::kColumnCount; ++column)
        if (CColumnWidthRule::ResetsOnClear(column))
            m_pList->setColumnWidth(column, CColumnWidthRule::InitialWidth(column));
    return true;
}

bool CDeviceList::AddDevice(std::unique_ptr<CDeviceInfo> device) {
    return AddDeviceFrom(std::move(device), DeviceOrigin{});
}

bool CDeviceList::AddDevicesFrom(std::vector<std::unique_ptr<CDeviceInfo>> devices,
                                 std::vector<DeviceOrigin> origins) {
    for (size_t i = 0; i < devices.size(); ++i)
        AddDeviceFrom(std::move(devices[i]), i < origins.size() ? origins[i] : DeviceOrigin{});
    return true;
}

bool CDeviceList::AddDeviceFrom(std::unique_ptr<CDeviceInfo> device, const DeviceOrigin& origin) {
    if (m_pList == nullptr || !device) return true;
    const CDeviceInfo* added = device.get();

    // Each step of the table is announced whole, so the view never sees a half-changed table:
    // the replaced row goes, the new row appears with empty cells, and only then its texts are
    // asked for (a "Wrong Password" box shows over the row that exists).
    const int removedRow = m_table.RowOfMac(device->GetMacText());
    int placedRow = -1;
    if (removedRow >= 0 && m_bKeepingScan) {
        // A rescan that keeps the rows swaps the record in one step; a selected row stays so.
        ReorderRowsByMac([&] {
            m_table.RemoveRow(removedRow);
            placedRow = m_table.PlaceDevice(std::move(device));
            m_table.SetOrigin(placedRow, origin);
        });
    } else {
        if (removedRow >= 0) {
            beginRemoveRows(QModelIndex(), removedRow, removedRow);
            m_table.RemoveRow(removedRow);
            endRemoveRows();
        }
        placedRow = m_table.PlacementRow(*device);
        beginInsertRows(QModelIndex(), placedRow, placedRow);
        m_table.SetOrigin(m_table.PlaceDevice(std::move(device)), origin);
        endInsertRows();
    }

    // The table says whether this reply is the one to warn about; the window shows the box
    // before the row's texts appear.
    if (m_table.WarnWrongPassword(*added)) {
        platform::CMessageBox::Show(CDeviceInfo::StatusWord(kStatusWrongPassword),
                                    platform::MessageIcon::Warning);
    }
    const int row = m_table.FillCells(added);
    if (m_table.InIpOrder()) {
        m_table.RestoreIpOrder();  // the sort state only: the row stands at its place
        // The new row's cells, and the numbers of the rows after the removed or inserted row.
        emit dataChanged(index(row, 1), index(row, CDeviceTable::kColumnCount - 1),
                         {Qt::DisplayRole});
        const int first = removedRow >= 0 ? std::min(removedRow, placedRow) : placedRow;
        emit dataChanged(index(first, 0), index(rowCount() - 1, 0), {Qt::DisplayRole});
    } else {
        // A row appended after a sort by another column: the list goes back to IP order, and
        // the selection follows its rows.
        ReorderRows([this] { m_table.RestoreIpOrder(); });
    }

    const int shownRow = m_table.RowOf(added);
    // An address now shared, or no longer: the marks of other rows change too.
    if (m_table.HasIpConflict(shownRow) || removedRow >= 0) {
        emit dataChanged(index(0, CDeviceTable::kColumnIp),
                         index(rowCount() - 1, CDeviceTable::kColumnIp),
                         {Qt::DecorationRole, Qt::ToolTipRole});
    }
    for (int column : CColumnWidthRule::kFittedOnAdd)
        FitColumn(column, ToText(m_table.CellText(shownRow, column)));
    if (m_bKeepingScan) m_answered.emplace_back(added->GetMacText(), RowValues(shownRow));
    return true;
}

bool CDeviceList::ScanStarted() {
    if (m_pRescanButton != nullptr) m_pRescanButton->setEnabled(false);
    m_bKeepingScan = m_bKeepRows;
    m_answered.clear();
    m_listedBefore.clear();
    if (m_bKeepingScan) {
        for (int row = 0; row < m_table.RowCount(); ++row)
            m_listedBefore.push_back(
                {m_table.Device(row)->GetMacText(), RowValues(row), MarkOf(row)});
    }
    return true;
}

std::string CDeviceList::RowValues(int row) const {
    std::string values;
    for (int column = 1; column < CDeviceTable::kColumnCount; ++column)
        values += m_table.CellText(row, column) + '\t';
    return values;
}

RowMark CDeviceList::MarkOf(int row) const {
    if (m_marks.empty()) return RowMark::None;
    const CDeviceInfo* device = m_table.Device(row);
    if (device == nullptr) return RowMark::None;
    const auto it = m_marks.find(device->GetMacText());
    return it == m_marks.end() ? RowMark::None : it->second;
}

void CDeviceList::MarkRowsAfterScan() {
    const bool failed = !CDiscoveryScan::LastFailure().empty();
    m_bKeepingScan = false;
    if (!failed) {
        m_marks.clear();
        for (const MarkedRow& row : CChangeMarks::AfterScan(m_listedBefore, m_answered))
            if (row.mark != RowMark::None) m_marks.emplace(row.key, row.mark);
    }
    m_listedBefore.clear();
    m_answered.clear();
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, CDeviceTable::kColumnCount - 1),
                         {Qt::ForegroundRole, Qt::BackgroundRole, Qt::ToolTipRole});
}

bool CDeviceList::ScanEnded() {
    if (m_bKeepingScan) MarkRowsAfterScan();
    // The window writes the scan's failure line on standard output, as the tool always has.
    const std::string line = CDiscoveryScan::LastConsoleLine();
    if (!line.empty()) {
        std::fputs(line.c_str(), stdout);
        std::fflush(stdout);
    }
    if (m_pRescanButton == nullptr) return true;
    m_pRescanButton->setEnabled(true);
    m_pRescanButton->setFocus(Qt::OtherFocusReason);
    return true;
}

void CDeviceList::SortByColumn(int column) {
    if (m_pList == nullptr) return;
    ReorderRows([this, column] { m_table.SortByColumn(column); });
}

void CDeviceList::ReorderRows(const std::function<void()>& reorder) {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<const CDeviceInfo*> records;
    records.reserve(static_cast<size_t>(before.size()));
    for (const QModelIndex& i : before) records.push_back(m_table.Device(i.row()));

    reorder();

    // The table finds each record's new row in O(log n).
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
        const int row = m_table.RowOf(records[static_cast<size_t>(i)]);
        after.push_back(row < 0 ? QModelIndex() : index(row, before[i].column()));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void CDeviceList::ReorderRowsByMac(const std::function<void()>& change) {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<std::string> macs;
    macs.reserve(static_cast<size_t>(before.size()));
    for (const QModelIndex& i : before) {
        const CDeviceInfo* device = m_table.Device(i.row());
        macs.push_back(device != nullptr ? device->GetMacText() : std::string());
    }

    change();

    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
        const std::string& mac = macs[static_cast<size_t>(i)];
        const int row = mac.empty() ? -1 : m_table.RowOfMac(mac);
        after.push_back(row < 0 ? QModelIndex() : index(row, before[i].column()));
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
    const int current = m_pList->columnWidth(column);
    const int width = CColumnWidthRule::Fitted(current, TextWidth(text));
    if (width != current) m_pList->setColumnWidth(column, width);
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
    const RowMark mark = MarkOf(index.row());
    if (mark != RowMark::None) {
        if (role == Qt::ForegroundRole && mark == RowMark::Gone)
            return QGuiApplication::palette().color(QPalette::Disabled, QPalette::Text);
        // Light tints that keep the text readable: green for new, amber for changed.
        if (role == Qt::BackgroundRole && mark == RowMark::New) return QColor(222, 244, 222);
        if (role == Qt::BackgroundRole && mark == RowMark::Changed) return QColor(255, 240, 200);
        if (role == Qt::ToolTipRole) {
            QString tip = QString::fromLatin1(CChangeMarks::Note(mark));
            const QVariant reach =
                CDeviceReachMarks::Data(m_table, index.row(), index.column(), role);
            if (reach.isValid() && !reach.toString().isEmpty()) tip += "\n" + reach.toString();
            return tip;
        }
    }
    return CDeviceReachMarks::Data(m_table, index.row(), index.column(), role);
}

QVariant CDeviceList::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return QString::fromLatin1(CDeviceTable::ColumnHeading(section));
}
