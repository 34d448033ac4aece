#pragma once
// What Copy puts on the clipboard: a line of headings, then one line per row, the eight columns
// separated by tabs, lines ended by "\n". The rows are the selected ones in list order, or every
// row when none is selected.
#include <string>
#include <vector>

class CDeviceTable;

class CListCopyText {
public:
    // `selectedRows` in any order; rows out of the table's range are left out.
    static std::string Compose(const CDeviceTable& table, std::vector<int> selectedRows);
};
