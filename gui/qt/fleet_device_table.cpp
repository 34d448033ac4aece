/*
 * Shows one row per device and keeps the tick state in the check box of its MAC cell. SetRows
 * fills the table and keeps the row data; Rows() later joins that data with the ticks now on
 * screen. ShowState updates just the bar and text of a row, so a run can report often without
 * rebuilding anything.
 */
#include "gui/qt/fleet_device_table.h"

#include <QHeaderView>
#include <QProgressBar>

CFleetDeviceTable::CFleetDeviceTable(QWidget* parent) : QTableWidget(0, kColumnCount, parent) {
    setHorizontalHeaderLabels({"MAC Address", "IP Address", "Version", "Progress", "Result"});
    verticalHeader()->hide();
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    horizontalHeader()->setStretchLastSection(true);
}

// Can be called again: setItem and setCellWidget replace and delete what a cell held before.
void CFleetDeviceTable::SetRows(const std::vector<CFleetChecklist::Row>& rows) {
    m_rows = rows;
    setRowCount(static_cast<int>(rows.size()));
    for (int row = 0; row < rowCount(); ++row) {
        const auto cells = CFleetChecklist::Cells(rows[size_t(row)].device);
        for (int column = 0; column < CFleetChecklist::kColumns; ++column) {
            auto* item = new QTableWidgetItem(QString::fromStdString(cells[size_t(column)]));
            item->setFlags(Qt::ItemIsEnabled);
            setItem(row, column, item);
        }
        // Must follow the loop that creates the cells, since SetChecked does nothing while the MAC
        // item is missing.
        SetChecked(row, rows[size_t(row)].checked);
        auto* bar = new QProgressBar(this);
        // A range of 0 to 1 at value 0 draws an empty bar; 0 to 0 would show Qt's busy animation.
        bar->setRange(0, 1);
        bar->setValue(0);
        bar->setTextVisible(false);
        setCellWidget(row, kProgress, bar);
        auto* state = new QTableWidgetItem;
        state->setFlags(Qt::ItemIsEnabled);
        setItem(row, kState, state);
    }
    SetTicksEnabled(true);
    resizeColumnsToContents();
    // Set after the automatic sizing, which would otherwise replace this width.
    setColumnWidth(kProgress, 120);
}

// m_rows keeps the ticks as they were passed in; later clicks change only the items, so the ticks
// are read from there.
std::vector<CFleetChecklist::Row> CFleetDeviceTable::Rows() const {
    std::vector<CFleetChecklist::Row> rows = m_rows;
    for (int row = 0; row < rowCount(); ++row) rows[size_t(row)].checked = IsChecked(row);
    return rows;
}

bool CFleetDeviceTable::IsChecked(int row) const {
    const QTableWidgetItem* mac = item(row, kMac);
    return mac != nullptr && mac->checkState() == Qt::Checked;
}

void CFleetDeviceTable::SetChecked(int row, bool checked) {
    if (QTableWidgetItem* mac = item(row, kMac))
        mac->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

// setFlags replaces the whole set, so the flags are built anew for each item. Without
// Qt::ItemIsUserCheckable the box keeps showing its tick but ignores clicks, while SetChecked
// still works.
void CFleetDeviceTable::SetTicksEnabled(bool enabled) {
    for (int row = 0; row < rowCount(); ++row) {
        QTableWidgetItem* mac = item(row, kMac);
        if (mac == nullptr) continue;
        Qt::ItemFlags flags = Qt::ItemIsEnabled;
        if (enabled) flags |= Qt::ItemIsUserCheckable;
        mac->setFlags(flags);
    }
}

void CFleetDeviceTable::ShowState(int row, const CFleetRowState& state) {
    if (QProgressBar* bar = Bar(row)) {
        const CTransferProgressState::View& view = state.Bar();
        // The range goes first because QProgressBar ignores a value outside it: on a bar of 0 to
        // 1, setting 50 before the maximum of 100 would be lost.
        bar->setRange(0, view.maximum);
        bar->setValue(view.value);
    }
    if (QTableWidgetItem* text = item(row, kState))
        text->setText(QString::fromStdString(state.Text()));
}

QProgressBar* CFleetDeviceTable::Bar(int row) const {
    return qobject_cast<QProgressBar*>(cellWidget(row, kProgress));
}
