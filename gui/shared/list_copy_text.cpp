/*
 * Reduces the selection to valid, sorted, unique rows, then writes the headings and those rows'
 * cells.
 */
#include "gui/shared/list_copy_text.h"

#include <algorithm>

#include "discovery/model/device_table.h"

std::string CListCopyText::Compose(const CDeviceTable& table, std::vector<int> selectedRows) {
    std::vector<int> rows;
    for (int row : selectedRows)
        if (row >= 0 && row < table.RowCount()) rows.push_back(row);
    // Tested after the range filter, so a selection of nothing but out-of-range rows also copies
    // the whole table.
    if (rows.empty())
        for (int row = 0; row < table.RowCount(); ++row) rows.push_back(row);
    std::sort(rows.begin(), rows.end());
    // std::unique drops only neighbouring equals, hence the sort before it: 3, 1, 3 becomes 1, 3,
    // 3 and then 1, 3.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());

    std::string text;
    for (int column = 0; column < CDeviceTable::kColumnCount; ++column)
        text += std::string(column == 0 ? "" : "\t") + CDeviceTable::ColumnHeading(column);
    text += '\n';
    for (int row : rows) {
        for (int column = 0; column < CDeviceTable::kColumnCount; ++column)
            text += (column == 0 ? "" : "\t") + table.CellText(row, column);
        text += '\n';
    }
    return text;
}
