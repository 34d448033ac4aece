#include "cli/scan/list_view.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

bool CListView::ParseColumn(const std::string& name, int* column) {
    // The row number is where a row stands, not a device's value: no sort key.
    const int found = CDeviceTable::ColumnOfKey(name);
    if (found <= CDeviceTable::kColumnNumber) return false;
    *column = found;
    return true;
}

std::string CListView::ColumnNames() {
    std::string names;
    for (int column = CDeviceTable::kColumnMac; column < CDeviceTable::kColumnCount; ++column) {
        if (!names.empty()) names += ", ";
        names += CDeviceTable::Describe(column).key;
    }
    return names;
}

void CListView::Filter(CDeviceTable& table, const std::string& text) {
    const std::string wanted = Lower(text);
    for (int row = table.RowCount() - 1; row >= 0; --row) {
        bool found = false;
        // The row number is not a device's text: it changes as rows go.
        for (int column = CDeviceTable::kColumnMac; column < CDeviceTable::kColumnCount && !found;
             ++column) {
            found = Lower(table.CellText(row, column)).find(wanted) != std::string::npos;
        }
        if (!found) table.RemoveRow(row);
    }
}

void CListView::Sort(CDeviceTable& table, int column) {
    // A fresh table has no sort column, so the first sort is ascending.
    table.SortByColumn(column);
    if (table.Ascending() == 0) table.SortByColumn(column);
}
