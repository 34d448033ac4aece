/*
 * Builds tab-separated text from a model: a heading line, then one line per selected row, or per
 * row of the model when none is selected.
 */
#include "gui/qt/device_list/list_copier.h"

#include <QStringList>
#include <algorithm>
#include <vector>

#include <QAbstractItemModel>

QString CListCopier::Text(const QAbstractItemModel& list, const QModelIndexList& selectedRows) {
    std::vector<int> rows;
    for (const QModelIndex& index : selectedRows) rows.push_back(index.row());
    if (rows.empty())
        for (int row = 0; row < list.rowCount(); ++row) rows.push_back(row);
    // Selected indexes come in no promised order; sorting turns rows picked as 4, 1, 2 into 1, 2,
    // 4, as the list shows them.
    std::sort(rows.begin(), rows.end());

    const int columns = list.columnCount();
    QStringList cells;
    for (int column = 0; column < columns; ++column)
        cells << list.headerData(column, Qt::Horizontal).toString();
    QString text = cells.join('\t') + '\n';
    for (int row : rows) {
        cells.clear();
        for (int column = 0; column < columns; ++column)
            cells << list.data(list.index(row, column)).toString();
        text += cells.join('\t') + '\n';
    }
    return text;
}
